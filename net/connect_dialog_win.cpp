/*
 * Runs a modal dialog that connects to a host, sends a request and waits for the first bytes of
 * the reply, then hands the open socket to the caller. The steps are driven by messages: a posted
 * command calls start, and socket notices lead through sending to takeReply. They share one
 * ConnectRequest on the stack of connectWithProgress, reached through the dialog's user data.
 * Success and cancelling both leave through finish, which settles what happens to the socket.
 */
#include "net/connect_dialog_win.h"

#include <string>

#include "core/wintext_win.h"
#include "net/connect_texts.h"
#include "net/res/net_ids.h"
#include "net/winsock_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/program_window_win.h"

namespace sx {

namespace {

constexpr UINT kStartCommand = 40001;
// One timer id serves the deadline and the error display; setting it again replaces the running
// timer, so an error message gets its full time.
constexpr UINT_PTR kDeadlineTimer = 1;

// The views and the reply pointer are borrowed from the caller, which is blocked in the modal call
// while they are used.
struct ConnectRequest {
  std::string_view host;
  int port = 0;
  SOCKET socket = kNoSocket;
  std::string_view request;
  char* reply = nullptr;
  size_t capacity = 0;
  size_t count = 0;
  unsigned timeoutMs = kConnectingTimeoutMs;
};

void showText(HWND dialog, std::string_view text) {
  SetDlgItemTextW(dialog, IDC_CONNECTING_TEXT, toWide(text).c_str());
}

// The error stays readable for three seconds, then the dialog cancels.
void showError(HWND dialog, const ConnectRequest& r, std::string_view label, int code = 0) {
  showText(dialog, formatSocketError(label, r.port, code));
  SetTimer(dialog, kDeadlineTimer, kConnectingErrorShowMs, nullptr);
}

void start(HWND dialog, ConnectRequest& r) {
  showText(dialog, connectingText(r.host));
  r.socket = createStreamSocket();
  if (r.socket == kNoSocket) return showError(dialog, r, "socket()");
  // Notices are requested before connecting, so that the outcome arrives as FD_CONNECT.
  if (selectMessages(r.socket, dialog, kConnectingNotice, FD_CONNECT) != 0) return showError(dialog, r, "WSAAsyncSelect()");
  uint32_t address = resolveHost(r.host);
  if (address == kUnresolved) return showError(dialog, r, r.host);
  int error = startConnect(r.socket, address, r.port);
  if (error) return showError(dialog, r, "connect()", error);
  // This deadline is not renewed after the connect: it covers connecting, sending and the wait for
  // the reply together.
  SetTimer(dialog, kDeadlineTimer, r.timeoutMs, nullptr);
}

void finish(HWND dialog, ConnectRequest& r, INT_PTR result) {
  KillTimer(dialog, kDeadlineTimer);
  // The caller keeps the socket, so its notices to the closing dialog are switched off.
  if (result == IDOK) selectMessages(r.socket, dialog, 0, 0);
  else closeSocketIfOpen(r.socket);
  EndDialog(dialog, result);
}

// True when bytes came (the dialog then ends); false when nothing was there.
bool takeReply(HWND dialog, ConnectRequest& r, bool closing) {
  // With no reply buffer the capacity is 0, and the first read or close notice ends the dialog
  // successfully without receiving.
  if (r.count >= r.capacity) {
    finish(dialog, r, IDOK);
    return true;
  }
  // Tried on a close notice too, so bytes that came before the close are not lost. The first bytes
  // end the dialog, whether or not the reply is complete.
  Received got = receiveFor(r.socket, r.reply + r.count, r.capacity - r.count, 0);
  if (got.kind == Received::Kind::Data) {
    r.count += got.count;
    finish(dialog, r, IDOK);
    return true;
  }
  if (closing || got.kind == Received::Kind::Closed) {
    showText(dialog, kConnectionClosedText);
    SetTimer(dialog, kDeadlineTimer, kConnectingErrorShowMs, nullptr);
  } else if (got.kind == Received::Kind::Failed) {
    showError(dialog, r, "recv()");
  }
  return false;
}

void onNotice(HWND dialog, ConnectRequest& r, LPARAM lParam) {
  if (r.socket == kNoSocket) return;
  int error = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
      if (error) return showError(dialog, r, "WM_SELECT", error);
      // Replaces the interest in FD_CONNECT before the request goes out, so the reply is
      // announced.
      if (selectMessages(r.socket, dialog, kConnectingNotice, FD_READ | FD_CLOSE) != 0)
        return showError(dialog, r, "WSAAsyncSelect()");
      if (int sent = sendAll(r.socket, r.request.data(), r.request.size()); sent != 0)
        return showError(dialog, r, "send()", sent);
      showText(dialog, waitingText(r.host));
      return;
    case FD_READ:
      takeReply(dialog, r, false);
      return;
    case FD_CLOSE:
      takeReply(dialog, r, true);
      return;
  }
}

INT_PTR CALLBACK connectingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the checks on
  // r below.
  auto* r = reinterpret_cast<ConnectRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // Posted, not called, so that the dialog can appear before start looks up the host.
      PostMessageW(dialog, WM_COMMAND, kStartCommand, 0);
      return TRUE;
    case WM_TIMER:
      if (wParam == kDeadlineTimer) {
        // A window timer repeats until killed. The timeout then takes the same path as a cancel by
        // the user.
        KillTimer(dialog, kDeadlineTimer);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
      return TRUE;
    case kConnectingNotice:
      // The notice carries its socket in wParam; one for a different socket is ignored.
      if (r && static_cast<SOCKET>(wParam) == r->socket) onNotice(dialog, *r, lParam);
      return TRUE;
    case WM_COMMAND:
      if (!r) return FALSE;
      if (LOWORD(wParam) == kStartCommand) {
        start(dialog, *r);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        finish(dialog, *r, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

SOCKET connectWithProgress(HWND parent, std::string_view host, int port, std::string_view request, char* reply,
                           size_t replyCapacity, size_t& replyCount, unsigned timeoutMs) {
  ConnectRequest r;
  r.host = host;
  r.port = port;
  r.request = request;
  r.reply = reply;
  r.capacity = reply ? replyCapacity : 0;
  r.timeoutMs = timeoutMs;
  INT_PTR result = DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_CONNECTING), parent, connectingProc,
                                   reinterpret_cast<LPARAM>(&r));
  replyCount = r.count;
  // Also covers a dialog that could not be created, since that result is not IDOK either.
  if (result != IDOK) {
    closeSocketIfOpen(r.socket);
    replyCount = 0;
    return kNoSocket;
  }
  // The caller owns the connected socket from here and has to close it.
  return r.socket;
}

}  // namespace sx
