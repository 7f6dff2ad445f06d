// Resource identifiers of the catalogue's dialogs (locations, refresh), and the controls of the
// main window's search form that those dialogs read and fill. Plain #defines for windres.
#pragma once
#include "core/command_ids.h"
#include "wingui/res/toolkit_ids.h"

// Dialog templates
#define IDD_REFRESH 11
#define IDD_LIST_BUILD_WAIT 24
#define IDD_LOCATION_MANAGER 47
#define IDD_LOCATION_GROUP 48
#define IDD_LOCATION_FOLDER 49

// The main window's search form
#define IDC_FIND CMD_FIND  // the search button; its identifier is the command it gives
#define IDC_LOCATION_TEXT 97
#define IDC_LOCATION_GROUP CMD_LOCATION_GROUP  // its selection is a command too
#define IDC_STATUS_LINE 116
