// The search-location dialogs (manager 47, group 48, folder 49) and the main window's location
// combo (99) and field (97). The rules live in catalog/locations.h; these only show them.
#pragma once
#include <windows.h>

namespace sx {

// The location manager, modal over owner; IDOK when the groups were accepted (and written when
// changed), IDCANCEL otherwise.
int openLocationManager(HWND owner);

// Fills combo 99 of dialog with every group title in list order, selects DefaulsGroup and shows
// the group in field 97.
void fillLocationGroups(HWND dialog);
// CBN_SELCHANGE of combo 99: shows the selected group in field 97 and makes it DefaulsGroup.
void onLocationGroupSelected(HWND dialog);

}  // namespace sx
