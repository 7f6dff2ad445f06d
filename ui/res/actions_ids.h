// Resources of the result actions: the tag view.
#pragma once

#define IDD_TAG_VIEW 43

// Columns 3 to 9 of a row (version 1 tag), 12 to 23 (version 2), 10 and 11, then 0 to 2.
#define IDC_TAG_V1_TRACK 100
#define IDC_TAG_V1_TITLE 101
#define IDC_TAG_V1_ARTIST 102
#define IDC_TAG_V1_ALBUM 103
#define IDC_TAG_V1_YEAR 104
#define IDC_TAG_V1_GENRE 105
#define IDC_TAG_V1_COMMENT 106
#define IDC_TAG_V2_TRACK 107
#define IDC_TAG_V2_TITLE 108
#define IDC_TAG_V2_ARTIST 109
#define IDC_TAG_V2_ALBUM 110
#define IDC_TAG_V2_YEAR 111
#define IDC_TAG_V2_GENRE 112
#define IDC_TAG_V2_COMMENT 113
#define IDC_TAG_V2_COMPOSER 114
#define IDC_TAG_V2_PERFORMER 115
#define IDC_TAG_V2_COPYRIGHT 116
#define IDC_TAG_V2_URL 117
#define IDC_TAG_V2_ENCODER 118
#define IDC_TAG_SUMMARY 119
#define IDC_TAG_PLAY_TIME 120
#define IDC_TAG_LOCATION 121
#define IDC_TAG_FOLDER 122
#define IDC_TAG_FILE_NAME 123
