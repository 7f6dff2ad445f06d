// The HTTP file server: the listener at the main window, one thread per accepted connection
// running serveConnection, and the housekeeping of the connection list.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>

namespace sx {

class ConnectionStore;

struct HttpServerStart {
  HWND window = nullptr;       // gets the accept notices and the refresh command
  UINT acceptMessage = 0;
  int port = 80;
  const std::atomic<bool>* listBuildRunning = nullptr;  // "RefreshDrive.cmd" answers busy while set
  std::function<bool()> chatWindowPicked;               // read by the connection threads
};

// Loads the accounts, copies the settings the threads read and opens the listener on every
// local address. False (the failure already reported) when the port cannot be listened on.
bool startHttpServer(const HttpServerStart& start);
// Closes the listener; running connections end by themselves (the exit waits for them).
void stopHttpServer();
bool httpServerRunning();

// The accept notice: takes one connection and starts its thread, counted before it starts.
void acceptHttpConnection();

// Timer 2: drops the ended records that are done (all ended ones when forced, or while no
// window shows them).
void purgeHttpConnections(bool force);
// The administration window tells whether it lists the records.
void showHttpConnections(bool shown);

// Null while the server is off.
ConnectionStore* httpConnections();

}  // namespace sx
