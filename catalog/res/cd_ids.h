// Identifiers of the backup-CD dialogs: the drive choice, the disc read's progress, the merge.
#pragma once

#define IDD_SELECT_CDROM 9
#define IDD_MAKE_CD_LIST 12
#define IDD_MERGE_CD 16

// Dialog 9.
#define IDC_CDROM_LIST 100
#define IDC_CDROM_TEXT 101

// Dialog 12: the status text; its "취소" is the stop command 999 (IDC_STOP_BUTTON).
#define IDC_CD_LIST_STATUS 100

// Dialog 16.
#define IDC_MERGE_CDL 100
#define IDC_MERGE_CDS 101
#define IDC_MERGE_ALL 102
#define IDC_MERGE_NAME 103
