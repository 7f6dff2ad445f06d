/*
 * Answers whether the computer is online by asking two system sources in turn. askListManager
 * queries the Network List Manager over COM, and systemReportsConnected turns to WinINet only if
 * that query could not be made or failed.
 */
#include "net/connected_state_win.h"

#include <windows.h>
#include <netlistmgr.h>
#include <wininet.h>

namespace sx {

namespace {

// COM on this thread for one call; a thread that already runs COM keeps its own set-up.
class ComForCall {
 public:
  // S_OK and S_FALSE both count as success and need a matching CoUninitialize. RPC_E_CHANGED_MODE
  // means the thread already runs another COM model: COM still works, but this call added nothing
  // to undo.
  ComForCall() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComForCall() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComForCall(const ComForCall&) = delete;
  ComForCall& operator=(const ComForCall&) = delete;
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

enum class ListManagerAnswer { Connected, NotConnected, Unavailable };

ListManagerAnswer askListManager() {
  // Declared before the interface pointer is obtained, so COM is left only after manager has been
  // released.
  ComForCall com;
  if (!com.usable()) return ListManagerAnswer::Unavailable;
  INetworkListManager* manager = nullptr;
  if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager,
                              reinterpret_cast<void**>(&manager))) ||
      !manager) {
    return ListManagerAnswer::Unavailable;
  }
  VARIANT_BOOL connected = VARIANT_FALSE;
  HRESULT asked = manager->IsConnectedToInternet(&connected);
  manager->Release();
  if (FAILED(asked)) return ListManagerAnswer::Unavailable;
  return connected == VARIANT_TRUE ? ListManagerAnswer::Connected : ListManagerAnswer::NotConnected;
}

}  // namespace

bool systemReportsConnected() {
  switch (askListManager()) {
    case ListManagerAnswer::Connected:
      return true;
    case ListManagerAnswer::NotConnected:
      return false;
    // Only a missing answer falls through to WinINet; a plain NotConnected stands.
    case ListManagerAnswer::Unavailable:
      break;
  }
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

}  // namespace sx
