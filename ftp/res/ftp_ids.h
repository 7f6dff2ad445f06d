// Resource identifiers of the FTP server's dialogs. Plain #defines for windres.
#pragma once
#include "wingui/res/toolkit_ids.h"

// Dialog templates: the settings group as a child page, and a dialog that hosts it alone
#define IDD_FTP_SETTINGS_PAGE 140
#define IDD_FTP_SETTINGS 141

// The page, placed into its host where the host's control IDC_FTP_PAGE stands
#define IDC_FTP_PAGE 1100
#define IDC_FTP_CONTROL_PORT 1101
#define IDC_FTP_CONTROL_PORT_SPIN 1102
#define IDC_FTP_DATA_PORT 1103
#define IDC_FTP_DATA_PORT_SPIN 1104
#define IDC_FTP_DATA_PORT_END 1105
#define IDC_FTP_TIMEOUT 1106
#define IDC_FTP_TIMEOUT_SPIN 1107
#define IDC_FTP_MAX_CONNECTIONS 1108
#define IDC_FTP_MAX_CONNECTIONS_SPIN 1109
