// The main window's commands (WM_COMMAND identifiers). Buttons, menus, accelerators, the
// toolbar, the system menu and every part of the program that posts a command to the main
// window use these names. Shared by the resource scripts (windres) and the code: plain #defines.
#pragma once

#define CMD_FIND 1                  // "찾기", Enter
#define CMD_ESCAPE 2                // Esc
#define CMD_HTML_LIST 30            // HTML list of the selected rows
#define CMD_AUTO_REFRESH 31         // the server's refresh: all locations at once (lParam: rebuild)
#define CMD_MP3_CUTTER 32           // companion program
#define CMD_OPEN_ERROR_LOG 33       // posted at the end of a list build
#define CMD_STOP_PLAYBACK_WAIT 35   // the server's stop: fade out and wait for the player
#define CMD_HTTP_TEST 36            // network test windows, Ctrl+Alt+H, X, S, C
#define CMD_BROADCAST_AUTO_CONNECT 37
#define CMD_POWER_OFF 39            // posted by the download manager
#define CMD_TAG_EDITOR 40           // companion program
#define CMD_NEW_REQUEST 41          // posted by the request reader, lParam a counted text
#define CMD_CHAT_BAN_LIST 42        // posted by the server
#define CMD_XML_TEST 43
#define CMD_SERVER_SOCKET_TEST 44
#define CMD_CLIENT_SOCKET_TEST 45
#define CMD_CLOSE_BUTTON 46         // "닫기": WM_CLOSE
#define CMD_AUTO_COPY 47            // companion program
#define CMD_TAG_VIEW 48
#define CMD_TAG_VIEW_REFRESH 49     // posted when the selection changes while the tag view is open
#define CMD_CLOSE_TAB 50            // a tab's close icon; the tab's index in the high word
#define CMD_COPY_TARGETS 60         // Ctrl+C in the list
#define CMD_COPY_FOLDER 61          // Ctrl+P in the list
#define CMD_SELECT_ALL 62           // Ctrl+A in the list
#define CMD_DELETE_FILES 63
#define CMD_DOWNLOAD_STATUS 64
#define CMD_MERGE_CD_CATALOGUES 65
#define CMD_EDIT_TAGS 66
#define CMD_LOGIN 67
#define CMD_REMOTE_USERS 68
#define CMD_AUTO_LOGIN 69           // posted at start-up
#define CMD_DOWNLOAD_FILES 70
#define CMD_START_HELP 71
#define CMD_OPEN_FILE 72            // "선택한파일 내용보기"
#define CMD_PLAY 73
#define CMD_LOCATION_MANAGER 74
#define CMD_ADD_TO_PLAYLIST 75
#define CMD_HELP 76                 // "도움말", F1
#define CMD_STOP_PLAYER 77
#define CMD_START_PLAYER 78
#define CMD_REFRESH 79
#define CMD_READ_BACKUP_CD 80
#define CMD_EXIT 81
#define CMD_SEARCH_TARGETS 82
#define CMD_OPTIONS 84
#define CMD_SEND_TO_P2P 85
#define CMD_UPGRADE_CHECK 87
#define CMD_RESUME_DOWNLOADS 89     // posted at start-up
#define CMD_SEARCH_TEXT_EDIT 98     // the search-text combo's CBN_EDITCHANGE
#define CMD_LOCATION_GROUP 99       // the location combo's CBN_SELCHANGE
#define CMD_ITEM_SEARCH 100         // the search-kind radios
#define CMD_GENERAL_SEARCH 101
#define CMD_SEARCH_METHOD 108       // "고급설정"
