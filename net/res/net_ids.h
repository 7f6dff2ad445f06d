// Resource identifiers of the socket layer's dialogs. Plain #defines for windres.
#pragma once
#include "wingui/res/toolkit_ids.h"

#define IDD_CONNECTING 60
#define IDC_CONNECTING_TEXT 1001
