// Resource identifiers of the socket layer's dialogs. Plain #defines for windres.
#pragma once
#include "wingui/res/toolkit_ids.h"

#define IDD_CONNECTING 60
#define IDC_CONNECTING_TEXT 1001

#define IDD_DOWNLOADING 61
#define IDC_DOWNLOADING_TEXT 1011
#define IDC_DOWNLOADING_BAR 1012
#define IDC_DOWNLOADING_NOTE 1013
#define IDC_DOWNLOADING_CLOSE 1014
#define IDC_DOWNLOADING_STOP 1015
