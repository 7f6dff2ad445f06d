// Bitmaps for image lists whose background must match the button face.
#pragma once
#include <windows.h>

namespace sx {

// Loads bitmap resource as a DIB section and replaces the palette colour from by to (bitmaps of
// up to 256 colours; others come back unchanged). Null when the resource is missing.
HBITMAP loadBitmap(int resource, COLORREF from, COLORREF to);
// The palette part of that: returns how many palette entries were replaced.
int replacePaletteColour(HBITMAP bitmap, COLORREF from, COLORREF to);

}  // namespace sx
