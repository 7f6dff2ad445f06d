/*
 * Runs the FTP settings page as a child dialog that takes the place of a host's placeholder
 * control. Creation loads the settings into a form, and WM_INITDIALOG copies that form into the
 * fields. Edits then flow through EN_CHANGE to onEdited, which updates the dependent fields and
 * starts the notice timer. Nothing is written until storeFtpSettingsPage has accepted every field.
 * The small dialog at the end hosts the same page and keeps its Settings pointer in DWLP_USER.
 */
#include "ftp/ftp_settings_page_win.h"

#include <commctrl.h>

#include <string>

#include "core/settings.h"
#include "core/wintext_win.h"
#include "ftp/ftp_settings.h"
#include "ftp/ftp_settings_form.h"
#include "ftp/res/ftp_ids.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/message_box_win.h"
#include "wingui/program_window_win.h"

namespace sx {

namespace {

constexpr char kMsgSettingsNotStored[] = "설정 파일에 저장할 수 없습니다";
constexpr UINT_PTR kNoticeTimer = 1;
constexpr UINT kNoticeDelayMs = 3000;
// Present once the page is filled and while it does not write its own fields, so that only the
// operator's edits count as edits.
constexpr wchar_t kReadyProp[] = L"SxFtpReady";

struct FieldControls {
  FtpField field;
  int edit, spin;
};
// Same order as ftpFieldLimits() and as the members of FtpSettingsForm; fill and
// storeFtpSettingsPage match them by index.
constexpr FieldControls kFields[] = {
    {FtpField::ControlPort, IDC_FTP_CONTROL_PORT, IDC_FTP_CONTROL_PORT_SPIN},
    {FtpField::DataPortStart, IDC_FTP_DATA_PORT, IDC_FTP_DATA_PORT_SPIN},
    {FtpField::TimeoutMinutes, IDC_FTP_TIMEOUT, IDC_FTP_TIMEOUT_SPIN},
    {FtpField::MaxConnections, IDC_FTP_MAX_CONNECTIONS, IDC_FTP_MAX_CONNECTIONS_SPIN},
};

std::string fieldText(HWND page, int id) {
  wchar_t text[32] = {};
  GetDlgItemTextW(page, id, text, 32);
  return fromWide(text);
}

// SetDlgItemTextW sends EN_CHANGE before it returns, so the property is taken off for the call. It
// goes back only if it was there, which keeps the page mute throughout fill.
void setField(HWND page, int id, const std::string& text) {
  HANDLE ready = RemovePropW(page, kReadyProp);
  SetDlgItemTextW(page, id, toWide(text).c_str());
  if (ready) SetPropW(page, kReadyProp, ready);
}

// The number a field holds now, or fallback while it is being typed.
int fieldNumber(HWND page, FtpField field, int id, int fallback) {
  // No message is asked for: an empty or half-typed field is normal during editing.
  const std::optional<int> value = readFtpField(field, fieldText(page, id), nullptr);
  return value ? *value : fallback;
}

void showRangeEnd(HWND page) {
  const int start = fieldNumber(page, FtpField::DataPortStart, IDC_FTP_DATA_PORT, 0);
  const int count = fieldNumber(page, FtpField::MaxConnections, IDC_FTP_MAX_CONNECTIONS, 0);
  setField(page, IDC_FTP_DATA_PORT_END, ftpDataPortEndText(start, count));
}

void fill(HWND page, const FtpSettingsForm& form) {
  const int values[] = {form.controlPort, form.dataPortStart, form.timeoutMinutes, form.maxConnections};
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const FtpFieldLimits& limits = ftpFieldLimits()[i];
    SendDlgItemMessageW(page, kFields[i].spin, UDM_SETRANGE32, limits.low, limits.high);
    // Five characters hold the largest limit, 32767. The limit binds typing, not text set by the
    // program, and the range is still checked on storing.
    SendDlgItemMessageW(page, kFields[i].edit, EM_LIMITTEXT, 5, 0);
    setField(page, kFields[i].edit, std::to_string(values[i]));
  }
  showRangeEnd(page);
  // Set last, so that the writes above do not count as edits. The value must not be null, because
  // GetPropW returns null for a missing property.
  SetPropW(page, kReadyProp, reinterpret_cast<HANDLE>(1));
}

void onEdited(HWND page, int id) {
  if (!GetPropW(page, kReadyProp)) return;
  if (id == IDC_FTP_CONTROL_PORT) {
    const std::optional<int> port = readFtpField(FtpField::ControlPort, fieldText(page, id), nullptr);
    // Control port 2100 puts 2101 into the start field. Text that is no valid port leaves the
    // start as it was.
    if (port) setField(page, IDC_FTP_DATA_PORT, std::to_string(ftpDataPortAfterControl(*port)));
  }
  showRangeEnd(page);
  // The notice comes once, three seconds after the last edit of a port.
  if (id == IDC_FTP_CONTROL_PORT || id == IDC_FTP_DATA_PORT) SetTimer(page, kNoticeTimer, kNoticeDelayMs, nullptr);
}

INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The form lives on the stack of createFtpSettingsPage. That is enough, because
      // WM_INITDIALOG arrives before CreateDialogParamW returns; the pointer must not be kept.
      fill(page, *reinterpret_cast<const FtpSettingsForm*>(lParam));
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) onEdited(page, LOWORD(wParam));
      return FALSE;
    case WM_TIMER:
      if (wParam != kNoticeTimer) return FALSE;
      // Stopped before the box opens: the box runs its own message loop, in which a live timer
      // would fire again and stack up more boxes.
      KillTimer(page, kNoticeTimer);
      messageBox(GetAncestor(page, GA_ROOT), kFtpPortNotice, MB_OK | MB_ICONINFORMATION);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kNoticeTimer);
      // A window's properties have to be removed before the window is gone.
      RemovePropW(page, kReadyProp);
      return FALSE;
  }
  return FALSE;
}

// Valid only after WM_INITDIALOG has stored the pointer; before that the slot holds null.
Settings& storeOf(HWND dialog) { return *reinterpret_cast<Settings*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      if (!createFtpSettingsPage(dialog, IDC_FTP_PAGE, storeOf(dialog))) EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // A refused field or a failed write leaves the dialog open, with the typed values still
          // in place.
          if (storeFtpSettingsPage(GetDlgItem(dialog, IDC_FTP_PAGE), storeOf(dialog))) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

HWND createFtpSettingsPage(HWND host, int placeholder, Settings& settings) {
  // The up-down class must be registered before the template is created, or the spin controls and
  // with them the page could not be made.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  HWND place = GetDlgItem(host, placeholder);
  if (!place) return nullptr;
  RECT rect;
  GetWindowRect(place, &rect);
  // A RECT is passed as two points, turning screen coordinates into the host's client coordinates,
  // which a child window's position needs.
  MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
  const FtpSettingsForm form = ftpSettingsForm(loadFtpSettings(settings));
  HWND page = CreateDialogParamW(programInstance(), MAKEINTRESOURCEW(IDD_FTP_SETTINGS_PAGE), host, pageProc,
                                 reinterpret_cast<LPARAM>(&form));
  if (!page) return nullptr;
  // The page takes the placeholder's place, its identifier and its place in the tab order.
  SetWindowLongPtrW(place, GWLP_ID, 0);
  // The placeholder gave up the identifier first, so GetDlgItem(host, placeholder) now finds the
  // page and not the hidden control.
  SetWindowLongPtrW(page, GWLP_ID, placeholder);
  SetWindowPos(page, place, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(place, SW_HIDE);
  return page;
}

bool storeFtpSettingsPage(HWND page, Settings& settings) {
  // Gathered in full before the first write, so one bad field leaves the stored settings
  // untouched.
  int values[std::size(kFields)] = {};
  for (size_t i = 0; i < std::size(kFields); ++i) {
    std::string message;
    const std::optional<int> value = readFtpField(kFields[i].field, fieldText(page, kFields[i].edit), &message);
    if (!value) {
      messageBox(GetAncestor(page, GA_ROOT), message, MB_OK);
      HWND edit = GetDlgItem(page, kFields[i].edit);
      SetFocus(edit);
      // Selects the whole text, so that the next key replaces the bad entry.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return false;
    }
    values[i] = *value;
  }
  const FtpSettingsForm form{values[0], values[1], values[2], values[3]};
  if (!storeFtpSettingsForm(settings, form)) {
    messageBox(GetAncestor(page, GA_ROOT), kMsgSettingsNotStored, MB_OK);
    return false;
  }
  showRangeEnd(page);
  return true;
}

int openFtpSettingsDialog(HWND owner, Settings& settings) {
  const INT_PTR result = DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_FTP_SETTINGS), owner, dialogProc,
                                         reinterpret_cast<LPARAM>(&settings));
  // DialogBoxParamW returns 0 or -1 when it fails; both become IDCANCEL, so a caller has two
  // results to handle.
  return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace sx
