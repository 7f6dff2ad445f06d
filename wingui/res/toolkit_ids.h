// Resource and control identifiers of the dialog toolkit's own dialogs, and the controls every
// dialog may carry. Shared by the resource scripts (windres) and the code: plain #defines only.
#pragma once

// Dialog templates
#define IDD_HELP 7
#define IDD_START_HELP 8
#define IDD_INPUT_TEXT 10
#define IDD_WAIT_STOP 27
#define IDD_RICH_MESSAGE 44

// Help texts (type "MYTEXT"), provided by the program's resources
#define IDT_HELP_TEXT 1
#define IDT_RELEASE_NOTES 2

// Every dialog: hidden static holding the window name; size grip of resizable dialogs
#define IDC_WINDOW_NAME 996
#define IDC_SIZE_GRIP 994
#define IDC_STOP_BUTTON 999

// Controls of the toolkit's dialogs
#define IDC_DIALOG_TEXT 100      // text line / prompt / status of the small dialogs
#define IDC_MESSAGE_ICON 100     // dialog 44
#define IDC_MESSAGE_TEXT 101     // dialog 44 rich edit
#define IDC_INPUT_FIELD 101      // dialog 10
#define IDC_HELP_TEXT 100        // dialogs 7 and 8 rich edit
#define IDC_SHOW_START_HELP 101  // dialog 8 check box
