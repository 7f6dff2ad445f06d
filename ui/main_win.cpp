// Entry point of sonarix.exe. The main window comes with the shell; until then the program
// tells the user so and ends.
#include <windows.h>

#include "core/wintext_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, sx::toWide("주 창은 아직 만들어지지 않았습니다.").c_str(),
              sx::toWide("MP3 파일 검색 프로그램 Ver 3.21").c_str(), MB_OK | MB_ICONEXCLAMATION);
  return 0;
}
