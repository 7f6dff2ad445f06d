// The HTTP client's operations over the socket layer: a page into a buffer, the size and date
// of a URL, a remote file against a local copy, and the computer's public address.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <winsock2.h>

#include "core/notify.h"
#include "core/time_text.h"
#include "net/http_exchange.h"

namespace sx {

// The result code (server status or one of kHttp*). buffer (or null) holds, on entry, the request
// text for raw mode; size is its size (terminator included) and becomes the body bytes stored.
// With an owner window the connecting dialog shows while the connection is made.
int fetchPage(WindowHandle owner, std::string_view url, char* buffer, size_t& size,
              const HttpTimeouts& timeouts = HttpTimeouts{}, HttpHead* head = nullptr);

// buildRequest's socket form: builds the request and sends it with sendText. 0 when sent,
// kHttpBadRequest when refused, else the socket error.
int sendRequest(SOCKET socket, std::string_view host, int port, std::string_view path, int64_t resumeOffset);

// fetchPage's steps for a request already built (a Range request from the console tool).
int fetchRequest(WindowHandle owner, std::string_view host, int port, std::string_view request, char* buffer,
                 size_t& size, const HttpTimeouts& timeouts = HttpTimeouts{}, HttpHead* head = nullptr);

// Status with Content-Length (0 when absent) and Last-Modified (cleared when absent); the body
// is not read.
int probeUrl(std::string_view url, int64_t& length, CalendarTime& lastModified,
             const HttpTimeouts& timeouts = HttpTimeouts{});

// True when the remote file differs from the local one (false when the probe is not 200 or the
// local file is missing).
bool remoteDiffers(std::string_view url, std::string_view localPath);

// Asks the echo host (a "host[:port]" setting; empty contacts nothing) for the public address
// and keeps it (publicAddress()). True when the page answered 200 with a dotted address;
// otherwise the address is the local end of a connection to that host (when one can be made).
bool lookupPublicAddress(WindowHandle owner, std::string_view echoHost);

}  // namespace sx
