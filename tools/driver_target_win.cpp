// A small dialog for testing the GUI driver without the program: an edit field, a button that
// copies the field into a static text, a list view with Korean rows, a combo box (unsorted) and a
// close button. Every WM_COMMAND it receives is appended to LOG as "command ID CODE LPARAM"
// (UTF-8), and a WM_CLOSE as "close", after which it exits with code 3 (the close button: code 2).
// Usage: driver_target LOG
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr int kEdit = 101, kCopy = 102, kEcho = 103, kList = 104, kCombo = 105;
// Differs from IDCANCEL, which is 2, so the exit code tells a WM_CLOSE from the close button.
constexpr int kClosedExitCode = 3;

std::wstring logPath;

// Opens and closes the file for each line, so that a test can read the log while the dialog runs.
// Append access puts new lines after existing content, and a log that cannot be opened is silently
// skipped.
void logLine(const std::string& line) {
  HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// An in-memory dialog template: DLGTEMPLATE, then DWORD-aligned DLGITEMTEMPLATEs.
class Template {
 public:
  // The field order is fixed by the DLGTEMPLATE layout. DS_SETFONT is forced on because the point
  // size and font name written at the end are only expected with that style. The item count starts
  // at 0, and its index is kept so that item() can raise it.
  Template(DWORD style, short cx, short cy, const wchar_t* title, WORD pointSize, const wchar_t* font) {
    addDword(style | DS_SETFONT);
    addDword(0);
    countAt_ = words_.size();
    words_.push_back(0);
    addBox(0, 0, cx, cy);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    addString(title);
    words_.push_back(pointSize);
    addString(font);
  }

  // Predefined classes by atom (0x80 button, 0x81 edit, 0x82 static), others by name.
  void item(WORD atom, const wchar_t* cls, DWORD style, short x, short y, short cx, short cy, WORD id,
            const wchar_t* text) {
    // Each item must start on a DWORD boundary, so an odd word count gets one padding word. The
    // header built in wmain takes 33 words, for example, which puts the first item at word 34.
    if (words_.size() % 2) words_.push_back(0);
    addDword(style | WS_CHILD | WS_VISIBLE);
    addDword(0);
    addBox(x, y, cx, cy);
    words_.push_back(id);
    // 0xFFFF announces a class atom in place of a name, so cls is read only when atom is 0.
    if (atom) {
      words_.push_back(0xFFFF);
      words_.push_back(atom);
    } else {
      addString(cls);
    }
    addString(text);
    words_.push_back(0);  // no creation data
    ++words_[countAt_];
  }

  // Points into words_, so a later item() call may invalidate it; fetch it once all items are
  // added.
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void addDword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void addBox(short x, short y, short cx, short cy) {
    for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
  }
  void addString(const wchar_t* s) {
    while (*s) words_.push_back(static_cast<WORD>(*s++));
    words_.push_back(0);
  }

  std::vector<WORD> words_;
  size_t countAt_ = 0;
};

void fillList(HWND list) {
  static const wchar_t* const kColumns[] = {L"제목", L"가수", L"크기"};
  static const wchar_t* const kRows[][3] = {
      {L"아리랑", L"민요 합창단", L"3.2 MB"},
      {L"똠방각하", L"가수 이름", L"4 MB"},
      {L"Plain title", L"", L"512 KB"},
  };
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 120;
    column.pszText = const_cast<LPWSTR>(kColumns[c]);
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  for (int r = 0; r < 3; ++r) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<LPWSTR>(kRows[r][0]);
    // The list reports the row index it actually used, and the subitem texts below must go to that
    // row.
    int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int c = 1; c < 3; ++c) {
      item.iItem = row;
      item.iSubItem = c;
      item.pszText = const_cast<LPWSTR>(kRows[r][c]);
      SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    }
  }
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fillList(GetDlgItem(dialog, kList));
      for (const wchar_t* entry : {L"가요", L"똠얌꿍", L"Pop"})
        SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
      // Index 1 is the second entry added, as the combo box does not sort. Selecting by message
      // sends no CBN_SELCHANGE, so this leaves no line in the log.
      SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 1, 0);
      return TRUE;
    case WM_COMMAND: {
      // Logged before the command is acted on, so a driver that sees the copy command's line may
      // still find the old echo text. For control notifications lp is a window handle, which
      // varies between runs.
      logLine("command " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)) + " " +
              std::to_string(static_cast<long long>(lp)));
      if (LOWORD(wp) == kCopy && HIWORD(wp) == BN_CLICKED) {
        wchar_t text[512] = L"";
        GetDlgItemTextW(dialog, kEdit, text, static_cast<int>(std::size(text)));
        SetDlgItemTextW(dialog, kEcho, (std::wstring(L"받음: ") + text).c_str());
      } else if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
    // Returning TRUE keeps the default dialog handling from turning the close into an IDCANCEL
    // command.
    case WM_CLOSE:
      logLine("close");
      EndDialog(dialog, kClosedExitCode);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  logPath = argv[1];
  // Registers the list view class; without it that control, and with it the whole dialog, could
  // not be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 260, 170, L"시험 대상 창", 9, L"MS Shell Dlg");
  t.item(0x81, nullptr, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 170, 14, kEdit, L"");
  t.item(0x80, nullptr, BS_PUSHBUTTON | WS_TABSTOP, 185, 7, 68, 14, kCopy, L"복사");
  t.item(0x82, nullptr, SS_LEFT, 7, 26, 246, 10, kEcho, L"대기");
  t.item(0, WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 40, 246, 100, kList, L"");
  // The height of 60 includes the dropped-down list, not just the closed box.
  t.item(0x85, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, 148, 100, 60, kCombo, L"");
  t.item(0x80, nullptr, BS_PUSHBUTTON | WS_TABSTOP, 185, 148, 68, 14, IDCANCEL, L"닫기");
  INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), nullptr, dialogProc, 0);
  // A negative result means that the dialog could not be created; otherwise the EndDialog value
  // becomes the exit code.
  return result < 0 ? 1 : static_cast<int>(result);
}
