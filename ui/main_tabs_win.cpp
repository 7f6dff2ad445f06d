// The result tabs of the main window and the events of the current result list.
#include <windows.h>
#include <commctrl.h>

#include "catalog/search.h"
#include "core/command_ids.h"
#include "core/wintext_win.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/result_actions_win.h"
#include "ui/result_folder_cells_win.h"
#include "ui/search_run_win.h"
#include "ui/shell_state.h"
#include "wingui/listview_win.h"
#include "wingui/menu_win.h"
#include "wingui/message_box_win.h"
#include "wingui/subclass_win.h"

namespace sx {

namespace {

// The result rows' columns come with the search; the two track columns are right-aligned.
constexpr int kResultAlignments[] = {
    LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT,
    LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT,
    LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT,
    LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT,
};
// The alignments are used by column position beside the headers and widths, so a new column needs
// an entry here too.
static_assert(std::size(kResultAlignments) == kResultColumns);

// The headers as the column helper takes them: one NUL after each, an empty one at the end.
const std::string& resultHeaders() {
  // The closing empty header is the terminator that c_str() supplies: headers A and B are stored
  // as A, NUL, B, NUL, and the terminator follows.
  static const std::string headers = [] {
    std::string all;
    for (const char* header : kResultColumnHeaders) all.append(header).push_back('\0');
    return all;
  }();
  return headers;
}

constexpr int kTabIconSize = 8;
// Given to lists that are not shown, so that looking up IDC_RESULT_LIST in the dialog finds the
// current one.
constexpr int kHiddenListId = -1;
constexpr char kConfirmClear[] = "검색결과를 지웁니다";

void setTabLabel(HWND tabs, int index, std::string_view label) {
  // The item takes a writable, NUL-terminated pointer, so the text is held in a local that lives
  // until SendMessageW returns.
  std::wstring text = toWide(label);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(tabs, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // A shorter label leaves the old one's end behind unless the strip is drawn again.
  InvalidateRect(tabs, nullptr, TRUE);
}

void insertTab(HWND tabs, int index, std::string_view label) {
  std::wstring text = toWide(label);
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = text.data();
  item.iImage = 0;
  SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// A click on a tab's close icon (at the left of its label) closes that tab.
LRESULT CALLBACK tabsProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    TCHITTESTINFO hit{};
    // The casts through short keep the sign of the coordinates.
    hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const int index = static_cast<int>(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    RECT item;
    if (index >= 0 && SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) {
      // The image sits after the tab's padding; a little slack around it.
      const int iconLeft = item.left + 2, iconRight = item.left + 6 + kTabIconSize + 4;
      // For a tab whose left edge is at 100, x from 102 to 117 counts as the icon, since 100 + 6 +
      // 8 + 4 = 118 is excluded.
      if (hit.pt.x >= iconLeft && hit.pt.x < iconRight) {
        // Posted so that the tab is not deleted, nor a question shown, inside the strip's own
        // mouse message. Returning without the previous procedure keeps the click from also
        // selecting the tab.
        PostMessageW(GetParent(tabs), WM_COMMAND, MAKEWPARAM(CMD_CLOSE_TAB, index), 0);
        return 0;
      }
    }
  }
  return callPrevious(tabs, message, wParam, lParam);
}

void setCount(HWND dialog, int control, int rows) {
  SetDlgItemTextW(dialog, control, toWide(foundCountText(rows)).c_str());
}

}  // namespace

HWND currentResultList() { return listWindow(mainState().resultTabs.currentList()); }

void setUpResultList(HWND dialog, HWND list) {
  SetWindowLongPtrW(list, GWLP_ID, IDC_RESULT_LIST);
  addListColumns(dialog, IDC_RESULT_LIST, resultHeaders().c_str(), kResultColumnWidths, kResultAlignments);
  attachResultIcons(list);
  attachFolderTips(list);
}

void setUpResultTabs(HWND dialog) {
  MainState& s = mainState();
  s.tabs = GetDlgItem(dialog, IDC_RESULT_TABS);
  HWND list = GetDlgItem(dialog, IDC_RESULT_LIST);
  if (!s.tabs || !list) return;
  setUpResultList(dialog, list);
  subclass(s.tabs, tabsProc);
  s.tabImages = ImageList_LoadImageW(programInstance(), MAKEINTRESOURCEW(IDB_TAB_CLOSE), kTabIconSize, 0, CLR_NONE,
                                     IMAGE_BITMAP, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION);
  if (s.tabImages) SendMessageW(s.tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.tabImages));
  // The strip and the ResultTabs model are separate and are matched by index, so each tab added to
  // one must be added to the other at the same place.
  insertTab(s.tabs, 0, kDefaultResultLabel);
  s.resultTabs.addTab(kDefaultResultLabel, listKey(list));
}

// Brings the windows into line with the model: one list visible and holding IDC_RESULT_LIST, its
// tab selected, its label in the search box and its row count shown. Callers change the model
// first.
void showCurrentTab(HWND dialog) {
  MainState& s = mainState();
  ResultTabs& tabs = s.resultTabs;
  HWND current = currentResultList();
  for (int i = 0; i < tabs.count(); ++i) {
    HWND list = listWindow(tabs.list(i));
    // The other lists give up the id before the current one takes it, so no two lists share it.
    if (list == current) continue;
    ShowWindow(list, SW_HIDE);
    SetWindowLongPtrW(list, GWLP_ID, kHiddenListId);
  }
  if (!current) return;
  SetWindowLongPtrW(current, GWLP_ID, IDC_RESULT_LIST);
  ShowWindow(current, SW_SHOW);
  SendMessageW(s.tabs, TCM_SETCURSEL, static_cast<WPARAM>(tabs.current()), 0);
  HWND combo = GetDlgItem(dialog, IDC_SEARCH_TEXT);
  SetWindowTextW(combo, toWide(tabs.label(tabs.current())).c_str());
  // A range from 0 to -1 selects the whole text, so typing replaces the label.
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  setCount(dialog, IDC_FOUND_COUNT, tabs.rows(tabs.current()));
}

void showFoundCount(HWND dialog) {
  const ResultTabs& tabs = mainState().resultTabs;
  if (tabs.current() >= 0) setCount(dialog, IDC_FOUND_COUNT, tabs.rows(tabs.current()));
}

HWND prepareSearchList(HWND dialog, std::string_view label) {
  MainState& s = mainState();
  ResultTabs& tabs = s.resultTabs;
  const ResultTabs::SearchTab choice = tabs.chooseForSearch(label);
  HWND fresh = nullptr;
  if (choice.choice == ResultTabs::Choice::NewTab) {
    // A new list over the old one, with the same styles.
    HWND old = currentResultList();
    RECT r;
    GetWindowRect(old, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) & ~WS_VISIBLE;
    fresh = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr, style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, dialog, nullptr, programInstance(), nullptr);
    if (!fresh) return nullptr;
    SetWindowLongPtrW(old, GWLP_ID, kHiddenListId);
    setUpResultList(dialog, fresh);
    SendMessageW(fresh, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    // Keep the tab order and z-order of the first list: directly after the old one.
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    insertTab(s.tabs, choice.index, label);
  } else if (choice.choice == ResultTabs::Choice::EmptyTab) {
    setTabLabel(s.tabs, choice.index, label);
  }
  tabs.useForSearch(choice, label, listKey(fresh));
  HWND list = currentResultList();
  if (choice.choice == ResultTabs::Choice::SameLabel) deleteAllRows(list);
  clearSortArrow(list);
  showCurrentTab(dialog);
  return list;
}

// Asks the model for a plan, confirms it if needed, and then either empties the tab or removes it
// along with its list window. The plan is made again after the question because messages are
// handled while the box is open.
void closeResultTab(HWND dialog, int index) {
  MainState& s = mainState();
  ResultTabs& tabs = s.resultTabs;
  const ResultTabs::ClosePlan plan = tabs.planClose(index);
  if (plan.action == ResultTabs::CloseAction::Nothing) return;
  if (plan.action == ResultTabs::CloseAction::Busy) {
    // A running search is filling this list.
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (plan.confirm && messageBox(dialog, kConfirmClear, MB_OKCANCEL) != IDOK) return;
  // The search may have started while the box was open.
  if (tabs.planClose(index).action != plan.action) return;
  // Looked up before the model closes the tab, while the index still refers to this list.
  const HWND list = listWindow(tabs.list(index));
  const ResultTabs::Closed closed = tabs.close(index);
  if (plan.action == ResultTabs::CloseAction::Clear) {
    deleteAllRows(list);
    setTabLabel(s.tabs, index, kDefaultResultLabel);
  } else {
    SendMessageW(s.tabs, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    DestroyWindow(listWindow(closed.removedList));
  }
  showCurrentTab(dialog);
}

LRESULT onResultTabsNotify(HWND dialog, NMHDR* header) {
  if (header->code == TCN_SELCHANGE) {
    // The strip has already changed its selection when TCN_SELCHANGE arrives, so the query gives
    // the new tab. Setting the selection by message, as showCurrentTab does, sends no such
    // notification, so this does not loop.
    mainState().resultTabs.select(static_cast<int>(SendMessageW(mainState().tabs, TCM_GETCURSEL, 0, 0)));
    showCurrentTab(dialog);
  }
  return 0;
}

LRESULT onResultListNotify(HWND dialog, NMHDR* header) {
  const ResultTabs& tabs = mainState().resultTabs;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      const bool control = GetKeyState(VK_CONTROL) < 0;
      if (key == VK_INSERT) {
        selectAllRows(list);
      } else if (key == VK_DELETE) {
        if (tabs.mayChange(listKey(list))) {
          if (deleteSelectedRows(list) > 0) showFoundCount(dialog);  // only the rows: the music files stay
        } else
          MessageBeep(MB_ICONEXCLAMATION);
      } else if (control && (key == 'C' || key == 'P' || key == 'A')) {
        const int command = key == 'C' ? CMD_COPY_TARGETS : key == 'P' ? CMD_COPY_FOLDER : CMD_SELECT_ALL;
        PostMessageW(dialog, WM_COMMAND, command, 0);
      }
      return 0;
    }
    case LVN_COLUMNCLICK:
      // A list being filled is not sorted under the search.
      if (tabs.mayChange(listKey(list)))
        sortResultList(list, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
      else
        MessageBeep(MB_ICONEXCLAMATION);
      return 0;
    case LVN_BEGINDRAG:
      beginResultDrag(dialog, list);
      return 0;
    case LVN_ITEMCHANGED:
      onResultSelectionChanged(dialog, reinterpret_cast<NMLISTVIEW*>(header));
      return 0;
    case NM_RCLICK:
      popupMenu(dialog, IDM_RESULT_CONTEXT, false);
      return 0;
    case NM_DBLCLK:
      PostMessageW(dialog, WM_COMMAND, CMD_PLAY, 0);
      return 0;
    case NM_CUSTOMDRAW:
      return drawResultListCells(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
  }
  return 0;
}

// A tab control does not destroy its image list, so that is done here, along with the toolbar's.
// The handles are then cleared, so a second call does not free them twice. The list windows
// themselves are not destroyed here.
void destroyResultTabs() {
  MainState& s = mainState();
  if (s.tabImages) ImageList_Destroy(s.tabImages);
  if (s.toolbarImages) ImageList_Destroy(s.toolbarImages);
  s.tabImages = s.toolbarImages = nullptr;
  s.resultTabs.clear();
  s.tabs = nullptr;
}

}  // namespace sx
