/*
 * Maps numeric command ids to what the main window should do, and turns key, system-menu and tray
 * input into small action values. Ids are looked up in one constant table. The decision functions
 * work only from the arguments they get, keep no state and touch no window, so carrying out the
 * returned action is left to the caller.
 */
#include "ui/commands.h"

#include "core/command_ids.h"

namespace sx {

namespace {

constexpr int kEditChange = 5;  // CBN_EDITCHANGE
constexpr int kSelChange = 1;   // CBN_SELCHANGE

// Pairs an id with its entry; the id stays out of CommandEntry, so lookups return only the entry.
struct Row {
  int id;
  CommandEntry entry;
};

// Members left out of a row keep the CommandEntry defaults: a null name and notifyCode -1, which
// accepts any notification. A row that needs a notification code but no name must still spell out
// nullptr, as CMD_SEARCH_TEXT_EDIT does, because the members are filled in order.
const Row kTable[] = {
    {CMD_FIND, {CommandKind::Find, "찾기"}},
    {CMD_ESCAPE, {CommandKind::Escape}},
    {CMD_HTML_LIST, {CommandKind::ResultAction, "모든항목목록만들기"}},
    {CMD_AUTO_REFRESH, {CommandKind::Refresh, "목록 새로고침"}},
    {CMD_MP3_CUTTER, {CommandKind::NotYet, "MP3 자르기"}},
    {CMD_OPEN_ERROR_LOG, {CommandKind::OpenErrorLog}},
    {CMD_STOP_PLAYBACK_WAIT, {CommandKind::ResultAction, "연주 정지"}},
    {CMD_HTTP_TEST, {CommandKind::NotYet, "네트웍 시험"}},
    {CMD_BROADCAST_AUTO_CONNECT, {CommandKind::NotYet, "방송연결자동으로"}},
    {CMD_POWER_OFF, {CommandKind::PowerOffNotice, "전원 끄기"}},
    {CMD_TAG_EDITOR, {CommandKind::NotYet, "태그 편집기"}},
    {CMD_NEW_REQUEST, {CommandKind::NotYetText, "새 신청곡 알림"}},
    {CMD_CHAT_BAN_LIST, {CommandKind::NotYet, "채팅 금지 목록"}},
    {CMD_XML_TEST, {CommandKind::NotYet, "네트웍 시험"}},
    {CMD_SERVER_SOCKET_TEST, {CommandKind::NotYet, "네트웍 시험"}},
    {CMD_CLIENT_SOCKET_TEST, {CommandKind::NotYet, "네트웍 시험"}},
    {CMD_CLOSE_BUTTON, {CommandKind::CloseButton}},
    {CMD_AUTO_COPY, {CommandKind::NotYet, "자동 복사"}},
    {CMD_TAG_VIEW, {CommandKind::ResultAction, "선택한파일 태그보기"}},
    {CMD_TAG_VIEW_REFRESH, {CommandKind::ResultAction}},
    {CMD_CLOSE_TAB, {CommandKind::CloseTab}},
    {CMD_COPY_TARGETS, {CommandKind::ResultAction, "선택한파일 목록복사"}},
    {CMD_COPY_FOLDER, {CommandKind::ResultAction, "선택한파일 디렉토리복사"}},
    {CMD_SELECT_ALL, {CommandKind::SelectAll}},
    {CMD_DELETE_FILES, {CommandKind::ResultAction, "선택한파일 삭제"}},
    {CMD_DOWNLOAD_STATUS, {CommandKind::DownloadStatus, "받기상황보기"}},
    {CMD_MERGE_CD_CATALOGUES, {CommandKind::BackupCd, "CD목록파일 합치기"}},
    {CMD_EDIT_TAGS, {CommandKind::ResultAction, "선택한파일 태그수정"}},
    {CMD_LOGIN, {CommandKind::NotYet, "로그인"}},
    {CMD_REMOTE_USERS, {CommandKind::NotYet, "원격사용자관리"}},
    {CMD_AUTO_LOGIN, {CommandKind::NotYet, "자동 로그인"}},
    {CMD_DOWNLOAD_FILES, {CommandKind::ResultAction, "선택한파일 다운받기"}},
    {CMD_START_HELP, {CommandKind::StartHelp}},
    {CMD_OPEN_FILE, {CommandKind::ResultAction, "선택한파일 내용보기"}},
    {CMD_PLAY, {CommandKind::ResultAction, "연주"}},
    {CMD_LOCATION_MANAGER, {CommandKind::LocationManager, "검색 위치 관리"}},
    {CMD_ADD_TO_PLAYLIST, {CommandKind::ResultAction, "Winamp목록에 추가"}},
    {CMD_HELP, {CommandKind::Help}},
    {CMD_STOP_PLAYER, {CommandKind::ResultAction, "정지"}},
    {CMD_START_PLAYER, {CommandKind::ResultAction, "Winamp실행"}},
    {CMD_REFRESH, {CommandKind::Refresh, "목록 새로고침"}},
    {CMD_READ_BACKUP_CD, {CommandKind::BackupCd, "백업CD읽기"}},
    {CMD_EXIT, {CommandKind::Exit}},
    {CMD_SEARCH_TARGETS, {CommandKind::SearchDialog, "검색대상"}},
    {CMD_OPTIONS, {CommandKind::NotYet, "옵션설정"}},
    {CMD_SEND_TO_P2P, {CommandKind::NotYet, "선택한파일 미니바다에 올리기"}},
    {CMD_UPGRADE_CHECK, {CommandKind::NotYet, "프로그램업그레이드"}},
    {CMD_RESUME_DOWNLOADS, {CommandKind::ResumeDownloads, "받기 목록 이어받기"}},
    {CMD_SEARCH_TEXT_EDIT, {CommandKind::TypingPause, nullptr, kEditChange}},
    {CMD_LOCATION_GROUP, {CommandKind::LocationGroup, "검색 그룹 선택", kSelChange}},
    {CMD_ITEM_SEARCH, {CommandKind::SearchKind}},
    {CMD_GENERAL_SEARCH, {CommandKind::SearchKind}},
    {CMD_SEARCH_METHOD, {CommandKind::SearchDialog, "고급설정"}},
};

}  // namespace

// Scans from the top, so the first row would win if an id were listed twice. The notification code
// is not checked here; the caller has to compare it with notifyCode.
CommandEntry commandFor(int id) {
  for (const Row& row : kTable)
    if (row.id == id) return row.entry;
  // An id without a row yields a default entry, whose kind is Unknown.
  return {};
}

std::string notAvailableText(const char* name) {
  // Must come first: building a std::string from a null pointer is undefined, and table rows may
  // have no name.
  if (!name || !*name) return kNotAvailableText;
  return std::string(name) + "\n\n" + kNotAvailableText;
}

FindAction findAction(bool resultListFocused, int rows, bool searchRunning) {
  // Tested before searchRunning, so Enter on a focused list with 3 rows plays them even during a
  // search; with 0 rows it falls through to the search.
  if (resultListFocused && rows > 0) return FindAction::Play;
  return searchRunning ? FindAction::StopSearch : FindAction::StartSearch;
}

EscapeAction escapeAction(bool searchRunning, bool trayMode) {
  // A running search takes the first Esc in either mode; the window is left alone until a later
  // one.
  if (searchRunning) return EscapeAction::StopSearch;
  return trayMode ? EscapeAction::Hide : EscapeAction::Minimise;
}

SystemCommandAction systemCommandAction(unsigned id, bool trayMode) {
  if (id < 0xF000) return SystemCommandAction::Command;
  // Windows uses the low four bits of a system command id internally, so they are masked off:
  // 0xF022 still counts as 0xF020.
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
