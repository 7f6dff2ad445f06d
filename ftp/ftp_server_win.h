// The FTP server: a listener thread and one thread per control connection, each waiting on its
// socket's event object together with the server's stop event.
#pragma once
#include <vector>

#include "ftp/ftp_status.h"

namespace sx {

class Settings;

// Reads the settings once and starts the listener; nothing when the server was started before.
// The accounts are the program's list, which the shell has loaded.
void startFtpServer(Settings& settings);
// Signals the stop events: every wait of the server ends at once.
void stopFtpServer();
// True when the listener has ended and no connection is left.
bool ftpServerStopped();
// The connections for the administration window's list, copied under the connection store's lock.
std::vector<FtpStatus> ftpConnectionStatus();

}  // namespace sx
