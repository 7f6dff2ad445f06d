// The Windows side of sending one file body: the file's reads (ahead of the sends for a fast
// client), non-blocking sends with the socket's write-readiness event, and the stop checks of
// the sending loop.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "httpfs/body_sender.h"

namespace sx {

class ConnectionStore;
class File;
struct HttpConnection;

struct FileSend {
  SOCKET socket = INVALID_SOCKET;
  File* file = nullptr;
  ConnectionStore* store = nullptr;  // to see the record's removal
  BodyPlan plan;
};

// sendBody over the socket, which is non-blocking with an event object for the transfer and
// blocking again afterwards; the connection status it ends with.
int sendFileBody(HttpConnection& connection, const FileSend& send, std::vector<char>& chunk);

}  // namespace sx
