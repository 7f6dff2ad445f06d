// Resource identifiers of the download status window, its menu and the power-off notice.
// Plain #defines for windres.
#pragma once
#include "wingui/res/toolkit_ids.h"

#define IDD_DOWN_STATUS 75
#define IDD_WAIT_POWER_OFF 76
#define IDM_DOWN_STATUS 75

// Download status window
#define IDC_DOWN_LIST 1001
#define IDC_DELETE_DONE 1002      // check box "완료된것지움"
#define IDC_POWER_OFF_OPTION 1003 // check box "완료후컴끄기"
#define IDC_OPEN_FOLDER_OPTION 1004  // check box "다운폴더열기"
#define IDC_DELETE_SELECTED 1005  // "선택된것지움"
#define IDC_DELETE_ALL 1006       // "모두지움"
#define IDC_OPEN_FOLDER 1007      // button "다운폴더열기"

// Its menu's commands
#define IDC_RETRY_DOWN 1010       // "재시도"
#define IDC_PAUSE_DOWN 1011       // "일시정지"
#define IDC_CANCEL_DOWN 1012      // "받기취소", the Delete key
#define IDC_PLAY_DOWN 1013        // "윈엠에재생"
#define IDC_ENQUEUE_DOWN 1014     // "윈엠목록추가"

// Power-off notice
#define IDC_POWER_OFF_TEXT 1020
