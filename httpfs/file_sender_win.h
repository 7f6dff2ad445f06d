// The Windows side of sending one file body: the file's reads (ahead of the sends for a fast
// client) and the stop checks of the sending loop, over the socket seam.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "httpfs/body_sender.h"

namespace sx {

class ConnectionStore;
class File;
class SocketStream;
struct HttpConnection;

struct FileSend {
  SOCKET socket = INVALID_SOCKET;  // for the form that lends a raw socket
  File* file = nullptr;
  ConnectionStore* store = nullptr;  // to see the record's removal
  BodyPlan plan;
};

// sendBody over stream (a session's WinSocket); stops on the stream's own stop check, the
// program's forced close, the record's abort or its removal. The connection status it ends with.
int sendFileBody(HttpConnection& connection, SocketStream& stream, const FileSend& send, std::vector<char>& chunk);

// The same over send.socket, which is lent to a WinSocket for the transfer and is blocking,
// without events, again afterwards.
int sendFileBody(HttpConnection& connection, const FileSend& send, std::vector<char>& chunk);

}  // namespace sx
