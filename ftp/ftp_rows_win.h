// The FTP connections as rows of a list view shared with the HTTP server's rows: each FTP row
// carries its connection's id as item data and reads "FTP" in its seventh column.
#pragma once
#include <windows.h>

#include <vector>

#include "ftp/ftp_status.h"

namespace sx {

// Brings the rows up to date with the running server's connections.
void listFtpConnections(HWND list);
// The same from a copy of the connections: a row per record, updated in place when it is there
// already; "FTP" rows whose record is not among them are removed, other rows are left alone.
void showFtpRows(HWND list, const std::vector<FtpStatus>& connections);

}  // namespace sx
