/*
 * Recolours a palette bitmap by editing its colour table, so no pixel is touched and each pixel
 * using a replaced entry changes at once.
 */
#include "wingui/bitmap_win.h"

namespace sx {

int replacePaletteColour(HBITMAP bitmap, COLORREF from, COLORREF to) {
  DIBSECTION section{};
  // Only a DIB section fills the whole structure; a plain bitmap or a null handle returns a
  // smaller size.
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return 0;
  if (section.dsBmih.biBitCount > 8) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RGBQUAD colours[256];
  const UINT count = GetDIBColorTable(dc, 0, 256, colours);
  int replaced = 0;
  for (UINT i = 0; i < count; ++i) {
    if (RGB(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue) != (from & 0xFFFFFF)) continue;
    colours[i].rgbRed = GetRValue(to);
    colours[i].rgbGreen = GetGValue(to);
    colours[i].rgbBlue = GetBValue(to);
    ++replaced;
  }
  if (replaced) SetDIBColorTable(dc, 0, count, colours);
  // The bitmap must leave the context before it can be selected into another one.
  SelectObject(dc, old);
  DeleteDC(dc);
  return replaced;
}

HBITMAP loadBitmap(int resource, COLORREF from, COLORREF to) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap) replacePaletteColour(bitmap, from, to);
  return bitmap;
}

}  // namespace sx
