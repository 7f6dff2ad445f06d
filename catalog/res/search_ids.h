// Resource and control identifiers of the search's dialogs and the result rows' icons.
#pragma once

#define IDD_SEARCH_TARGETS 13
#define IDD_SEARCH_METHOD 29
#define IDB_MEDIA_ICONS 30

// Search method dialog (29)
#define IDC_MODE_CONTAINS 100
#define IDC_MODE_PREFIX 101
#define IDC_MODE_WHOLE 102
#define IDC_IGNORE_BLANKS 103
#define IDC_IGNORE_CASE 104
#define IDC_AND_WORDS 105
#define IDC_OR_WORDS 106
#define IDC_WORDS_NOTICE 107

// Target dialog (13): check boxes 100 to 114, one per target bit, and "모두"
#define IDC_FIRST_TARGET 100
#define IDC_ALL_TARGETS 115
