// Resource and control identifiers of the main window and the shell's dialogs.
// Shared by the resource scripts (windres) and the code: plain #defines only.
#pragma once

// Dialog templates
#define IDD_MAIN 6
#define IDD_HELP 7
#define IDD_START_HELP 8
#define IDD_INPUT_TEXT 10
#define IDD_EXIT 21
#define IDD_LIST_BUILD_WAIT 24
#define IDD_WAIT_STOP 27
#define IDD_RICH_MESSAGE 44
#define IDD_WAIT_ONLINE 45

// Menus, accelerators, bitmaps, icon, help texts (type "MYTEXT")
#define IDM_RESULT_CONTEXT 1
#define IDM_TRAY 8
#define IDA_MAIN 1
#define IDB_TOOLBAR 1
#define IDB_TAB_CLOSE 9
#define IDI_PROGRAM 1
#define IDT_HELP_TEXT 1
#define IDT_RELEASE_NOTES 2

// Every dialog: hidden static holding the window name; size grip of resizable dialogs
#define IDC_WINDOW_NAME 996
#define IDC_SIZE_GRIP 994
#define IDC_STOP_BUTTON 999

// Main window (dialog 6): search form
#define IDC_TITLE 90
#define IDC_FILE_NAME 91
#define IDC_ARTIST 92
#define IDC_ALBUM 93
#define IDC_YEAR 94
#define IDC_GENRE 95
#define IDC_COMMENT 96
#define IDC_LOCATION_TEXT 97
#define IDC_SEARCH_TEXT 98
#define IDC_LOCATION_GROUP 99
#define IDC_ITEM_SEARCH 100
#define IDC_GENERAL_SEARCH 101
#define IDC_RESULT_TABS 102
#define IDC_RESULT_LIST 104
#define IDC_SEARCH_METHOD 108
#define IDC_FOUND_COUNT 112
#define IDC_REMOTE_TARGET 113
#define IDC_SCANNED_COUNT 115
#define IDC_STATUS_LINE 116
#define IDC_BACKUP_CD_TARGET 119
#define IDC_TOOLBAR 120
#define IDC_ANIMATION 83

// Main window buttons (their identifiers are the commands they give)
#define IDC_FIND 1
#define IDC_CLOSE 46
#define IDC_PLAY 73
#define IDC_LOCATION_MANAGER 74
#define IDC_ADD_TO_PLAYLIST 75
#define IDC_HELP_BUTTON 76
#define IDC_STOP_PLAYER 77
#define IDC_START_PLAYER 78
#define IDC_SEARCH_TARGETS 82

// Shell dialogs
#define IDC_DIALOG_TEXT 100      // text line / prompt / status of the small dialogs
#define IDC_EXIT_NOW 101         // dialog 21 "바로종료"
#define IDC_EXIT_AFTER 102       // dialog 21 "완료된 후 종료"
#define IDC_MESSAGE_ICON 100     // dialog 44
#define IDC_MESSAGE_TEXT 101     // dialog 44 rich edit
#define IDC_INPUT_FIELD 101      // dialog 10
#define IDC_HELP_TEXT 100        // dialogs 7 and 8 rich edit
#define IDC_SHOW_START_HELP 101  // dialog 8 check box

// Search locations and the catalogue refresh
#define IDD_REFRESH 11
#define IDD_LOCATION_MANAGER 47
#define IDD_LOCATION_GROUP 48
#define IDD_LOCATION_FOLDER 49
