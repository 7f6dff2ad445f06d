#include "ui/commands.h"

namespace sx {

namespace {

constexpr int kEditChange = 5;  // CBN_EDITCHANGE
constexpr int kSelChange = 1;   // CBN_SELCHANGE

struct Row {
  int id;
  CommandEntry entry;
};

const Row kTable[] = {
    {1, {CommandKind::Find, "찾기"}},
    {2, {CommandKind::Escape}},
    {30, {CommandKind::ResultAction, "모든항목목록만들기"}},
    {31, {CommandKind::Refresh, "목록 새로고침"}},
    {32, {CommandKind::NotYet, "MP3 자르기"}},
    {33, {CommandKind::OpenErrorLog}},
    {35, {CommandKind::ResultAction, "연주 정지"}},
    {36, {CommandKind::NotYet, "네트웍 시험"}},
    {37, {CommandKind::NotYet, "방송연결자동으로"}},
    {39, {CommandKind::NotYet, "전원 끄기"}},
    {40, {CommandKind::NotYet, "태그 편집기"}},
    {41, {CommandKind::NotYetText, "새 신청곡 알림"}},
    {42, {CommandKind::NotYet, "채팅 금지 목록"}},
    {43, {CommandKind::NotYet, "네트웍 시험"}},
    {44, {CommandKind::NotYet, "네트웍 시험"}},
    {45, {CommandKind::NotYet, "네트웍 시험"}},
    {46, {CommandKind::CloseButton}},
    {47, {CommandKind::NotYet, "자동 복사"}},
    {48, {CommandKind::ResultAction, "선택한파일 태그보기"}},
    {49, {CommandKind::ResultAction}},
    {50, {CommandKind::CloseTab}},
    {60, {CommandKind::ResultAction, "선택한파일 목록복사"}},
    {61, {CommandKind::ResultAction, "선택한파일 디렉토리복사"}},
    {62, {CommandKind::SelectAll}},
    {63, {CommandKind::ResultAction, "선택한파일 삭제"}},
    {64, {CommandKind::NotYet, "받기상황보기"}},
    {65, {CommandKind::BackupCd, "CD목록파일 합치기"}},
    {66, {CommandKind::ResultAction, "선택한파일 태그수정"}},
    {67, {CommandKind::NotYet, "로그인"}},
    {68, {CommandKind::NotYet, "원격사용자관리"}},
    {69, {CommandKind::NotYet, "자동 로그인"}},
    {70, {CommandKind::ResultAction, "선택한파일 다운받기"}},
    {71, {CommandKind::StartHelp}},
    {72, {CommandKind::ResultAction, "선택한파일 내용보기"}},
    {73, {CommandKind::ResultAction, "연주"}},
    {74, {CommandKind::LocationManager, "검색 위치 관리"}},
    {75, {CommandKind::ResultAction, "Winamp목록에 추가"}},
    {76, {CommandKind::Help}},
    {77, {CommandKind::ResultAction, "정지"}},
    {78, {CommandKind::ResultAction, "Winamp실행"}},
    {79, {CommandKind::Refresh, "목록 새로고침"}},
    {80, {CommandKind::BackupCd, "백업CD읽기"}},
    {81, {CommandKind::Exit}},
    {82, {CommandKind::SearchDialog, "검색대상"}},
    {84, {CommandKind::NotYet, "옵션설정"}},
    {85, {CommandKind::NotYet, "선택한파일 미니바다에 올리기"}},
    {87, {CommandKind::NotYet, "프로그램업그레이드"}},
    {89, {CommandKind::NotYet, "받기 목록 이어받기"}},
    {98, {CommandKind::TypingPause, nullptr, kEditChange}},
    {99, {CommandKind::LocationGroup, "검색 그룹 선택", kSelChange}},
    {100, {CommandKind::SearchKind}},
    {101, {CommandKind::SearchKind}},
    {108, {CommandKind::SearchDialog, "고급설정"}},
};

}  // namespace

CommandEntry commandFor(int id) {
  for (const Row& row : kTable)
    if (row.id == id) return row.entry;
  return {};
}

std::string notAvailableText(const char* name) {
  if (!name || !*name) return kNotAvailableText;
  return std::string(name) + "\n\n" + kNotAvailableText;
}

FindAction findAction(bool resultListFocused, int rows, bool searchRunning) {
  if (resultListFocused && rows > 0) return FindAction::Play;
  return searchRunning ? FindAction::StopSearch : FindAction::StartSearch;
}

EscapeAction escapeAction(bool searchRunning, bool trayMode) {
  if (searchRunning) return EscapeAction::StopSearch;
  return trayMode ? EscapeAction::Hide : EscapeAction::Minimise;
}

SystemCommandAction systemCommandAction(unsigned id, bool trayMode) {
  if (id < 0xF000) return SystemCommandAction::Command;
  if ((id & 0xFFF0) == kSystemMinimize && trayMode) return SystemCommandAction::Hide;
  return SystemCommandAction::Default;
}

TrayAction trayAction(unsigned mouseMessage, bool windowVisible) {
  switch (mouseMessage) {
    case kMouseLeftDown:
    case kMouseLeftDouble:
      return windowVisible ? TrayAction::Hide : TrayAction::Show;
    case kMouseRightDown:
      return TrayAction::Menu;
    default:
      return TrayAction::None;
  }
}

}  // namespace sx
