/*
 * Runs the two modal dialogs, with the check boxes and radio buttons themselves holding the
 * unsaved state. On WM_INITDIALOG a procedure fills the controls from the settings; each later
 * command reads them afresh, passes the result through the window-free rules and shows or stores
 * the outcome. Settings are written only on IDOK, so cancelling needs no undo.
 */
#include "catalog/search_dialogs_win.h"

#include "catalog/catalog_settings.h"
#include "catalog/res/catalog_ids.h"
#include "catalog/res/search_ids.h"
#include "catalog/search.h"
#include "catalog/search_dialogs.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/message_box_win.h"
#include "wingui/program_window_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr const char* kConfigSection = "Config";

bool ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void tick(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// ---- search method ----

void showMethod(HWND dialog, const MethodControls& c) {
  // CheckRadioButton clears the whole id range and ticks one button, so the three ids must be
  // consecutive in mode order: mode 2 ticks IDC_MODE_CONTAINS + 2.
  CheckRadioButton(dialog, IDC_MODE_CONTAINS, IDC_MODE_WHOLE, IDC_MODE_CONTAINS + c.mode);
  tick(dialog, IDC_IGNORE_BLANKS, c.ignoreBlanks);
  tick(dialog, IDC_IGNORE_CASE, c.ignoreCase);
  tick(dialog, IDC_AND_WORDS, c.andWords);
  tick(dialog, IDC_OR_WORDS, c.orWords);
  SetDlgItemTextW(dialog, IDC_WORDS_NOTICE, toWide(wordsNotice(c)).c_str());
}

MethodControls readMethod(HWND dialog) {
  MethodControls c;
  c.mode = ticked(dialog, IDC_MODE_PREFIX) ? kMatchPrefix : ticked(dialog, IDC_MODE_WHOLE) ? kMatchWhole : kMatchContains;
  c.ignoreBlanks = ticked(dialog, IDC_IGNORE_BLANKS);
  c.ignoreCase = ticked(dialog, IDC_IGNORE_CASE);
  c.andWords = ticked(dialog, IDC_AND_WORDS);
  c.orWords = ticked(dialog, IDC_OR_WORDS);
  return c;
}

INT_PTR CALLBACK methodProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG:
      showMethod(dialog, methodControls(catalogSettings().searchMethod));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_AND_WORDS:
        case IDC_OR_WORDS: {
          if (HIWORD(wParam) != BN_CLICKED) return FALSE;
          MethodControls c = readMethod(dialog);
          const bool andButton = LOWORD(wParam) == IDC_AND_WORDS;
          // The state just read counts as the new one. If OR was on and AND is now ticked, c holds
          // both; the call clears OR, and showMethod then updates the boxes and the notice
          // together.
          onWordsClicked(c, andButton, andButton ? c.andWords : c.orWords);
          showMethod(dialog, c);
          return TRUE;
        }
        case IDOK: {
          const int method = methodFromControls(readMethod(dialog));
          toolkitSettings().writeInts(kConfigSection, "SetSearchMethod", method);
          // The dialog fills itself from this copy, not from the written setting, so without this
          // line reopening it would show the old method.
          catalogSettings().searchMethod = method;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// ---- targets ----

void showTargets(HWND dialog, int bits) {
  // Bit n belongs to the box IDC_FIRST_TARGET + n, here and in readTargets, so box ids must follow
  // bit order: bits 5 (binary 101) tick the first and third boxes.
  for (int n = 0; n < kTargetCount; ++n) tick(dialog, IDC_FIRST_TARGET + n, (bits >> n) & 1);
}

int readTargets(HWND dialog) {
  int bits = 0;
  for (int n = 0; n < kTargetCount; ++n)
    if (ticked(dialog, IDC_FIRST_TARGET + n)) bits |= 1 << n;
  return bits;
}

INT_PTR CALLBACK targetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG:
      showTargets(dialog, toolkitSettings().readInt(kConfigSection, "SelSrchTarget", kDefaultSearchTargets));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ALL_TARGETS:
          showTargets(dialog, toggleAllTargets(readTargets(dialog)));
          return TRUE;
        case IDOK: {
          int bits = 0;
          if (!acceptTargets(readTargets(dialog), &bits)) {
            messageBox(dialog, kMsgNoTarget, MB_OK);
            // Returning without EndDialog keeps the dialog open with its boxes as they were, and
            // nothing is written.
            return TRUE;
          }
          toolkitSettings().writeInts(kConfigSection, "SelSrchTarget", bits);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int openDialog(HWND owner, int resource, DLGPROC proc) {
  const INT_PTR result = DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(resource), owner, proc, 0);
  // DialogBoxParamW returns 0 or -1 when the dialog cannot be created; these become IDCANCEL, so
  // callers see just two results.
  return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace

int openSearchMethodDialog(HWND owner) { return openDialog(owner, IDD_SEARCH_METHOD, methodProc); }
int openSearchTargetDialog(HWND owner) { return openDialog(owner, IDD_SEARCH_TARGETS, targetProc); }

}  // namespace sx
