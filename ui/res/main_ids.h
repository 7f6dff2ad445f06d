// Resource and control identifiers of the main window and the shell's dialogs.
// Shared by the resource scripts (windres) and the code: plain #defines only.
#pragma once
#include "catalog/res/catalog_ids.h"
#include "core/command_ids.h"
#include "wingui/res/toolkit_ids.h"

// Dialog templates
#define IDD_MAIN 6
#define IDD_EXIT 21
#define IDD_WAIT_ONLINE 45

// Menus, accelerators, bitmaps, icon, help texts (type "MYTEXT")
#define IDM_RESULT_CONTEXT 1
#define IDM_TRAY 8
#define IDA_MAIN 1
#define IDB_TOOLBAR 1
#define IDB_TAB_CLOSE 9
#define IDI_PROGRAM 1

// Main window (dialog 6): search form; the search kind, the search text and the method give
// their identifiers as commands
#define IDC_TITLE 90
#define IDC_FILE_NAME 91
#define IDC_ARTIST 92
#define IDC_ALBUM 93
#define IDC_YEAR 94
#define IDC_GENRE 95
#define IDC_COMMENT 96
#define IDC_SEARCH_TEXT CMD_SEARCH_TEXT_EDIT
#define IDC_ITEM_SEARCH CMD_ITEM_SEARCH
#define IDC_GENERAL_SEARCH CMD_GENERAL_SEARCH
#define IDC_RESULT_TABS 102
#define IDC_RESULT_LIST 104
#define IDC_SEARCH_METHOD CMD_SEARCH_METHOD
#define IDC_FOUND_COUNT 112
#define IDC_REMOTE_TARGET 113
#define IDC_SCANNED_COUNT 115
#define IDC_BACKUP_CD_TARGET 119
#define IDC_TOOLBAR 120
#define IDC_ANIMATION 83

// Main window buttons (their identifiers are the commands they give)
#define IDC_CLOSE CMD_CLOSE_BUTTON
#define IDC_PLAY CMD_PLAY
#define IDC_LOCATION_MANAGER CMD_LOCATION_MANAGER
#define IDC_ADD_TO_PLAYLIST CMD_ADD_TO_PLAYLIST
#define IDC_HELP_BUTTON CMD_HELP
#define IDC_STOP_PLAYER CMD_STOP_PLAYER
#define IDC_START_PLAYER CMD_START_PLAYER
#define IDC_SEARCH_TARGETS CMD_SEARCH_TARGETS

// Shell dialogs
#define IDC_EXIT_NOW 101         // dialog 21 "바로종료"
#define IDC_EXIT_AFTER 102       // dialog 21 "완료된 후 종료"

