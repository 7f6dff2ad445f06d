// The caption buttons as the system paints them for every window of the program: glyphs of the
// symbol font, not the letters the marks are coded as ("r" for close, "1" for maximise), which is
// what a prefix without that font shows. The buttons are painted into a bitmap and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kSize = 40;  // a large button, so the glyph has enough pixels to judge

// The dark pixels of one caption button painted by the system.
std::vector<bool> paintButton(UINT state) {
  std::vector<bool> dark(kSize * kSize, false);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, kSize, kSize};
    DrawFrameControl(dc, &r, DFC_CAPTION, state);
    GdiFlush();
    const auto* pixels = static_cast<const unsigned char*>(bits);
    // Inside the button's own edge only.
    for (int y = 4; y < kSize - 4; ++y)
      for (int x = 4; x < kSize - 4; ++x) {
        const unsigned char* p = pixels + (y * kSize + x) * 4;
        dark[static_cast<size_t>(y * kSize + x)] = p[0] + p[1] + p[2] < 3 * 96;
      }
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return dark;
}

// Share of the dark pixels whose mirror image across the glyph's vertical middle is dark too.
// The close cross and the maximise box are symmetric; the letters "r" and "1" are not.
double mirrorShare(const std::vector<bool>& dark, int* count) {
  int left = kSize, right = -1;
  *count = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (dark[static_cast<size_t>(y * kSize + x)]) {
        left = x < left ? x : left;
        right = x > right ? x : right;
        ++*count;
      }
  if (*count == 0) return 0;
  int mirrored = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = left; x <= right; ++x)
      if (dark[static_cast<size_t>(y * kSize + x)] && dark[static_cast<size_t>(y * kSize + left + right - x)])
        ++mirrored;
  return static_cast<double>(mirrored) / *count;
}

TEST(CaptionGlyphs, CloseAndMaximiseButtonsShowSymbolsNotLetters) {
  struct Case {
    UINT state;
    const char* what;
  };
  for (const Case& c : {Case{DFCS_CAPTIONCLOSE, "close"}, Case{DFCS_CAPTIONMAX, "maximise"}}) {
    int count = 0;
    const double share = mirrorShare(paintButton(c.state), &count);
    EXPECT_GT(count, 8) << c.what << ": no glyph painted";
    EXPECT_GE(share, 0.9) << c.what << ": the glyph is not the symbol (is the symbol font missing?)";
  }
}

}  // namespace
