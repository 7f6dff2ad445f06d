#include "httpfs/http_server_win.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalog/locations.h"
#include "core/chat_ban_list.h"
#include "core/codings.h"
#include "core/command_ids.h"
#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "core/shell_win.h"
#include "core/strings.h"
#include "core/time_text.h"
#include "core/wintext_win.h"
#include "httpfs/connection_store.h"
#include "httpfs/dispatch.h"
#include "httpfs/file_sender_win.h"
#include "httpfs/listing.h"
#include "httpfs/playlists.h"
#include "httpfs/replies.h"
#include "httpfs/request_head.h"
#include "httpfs/response_header.h"
#include "httpfs/serve_rules.h"
#include "net/credentials.h"
#include "net/http_date.h"
#include "net/internet_probe.h"
#include "net/power_off.h"
#include "net/winsock_win.h"
#include "serving/password_hash.h"
#include "serving/server_log.h"
#include "serving/server_messages.h"
#include "serving/server_settings.h"
#include "serving/served_path.h"
#include "serving/user_store.h"

namespace sx {
namespace {

constexpr size_t kReceiveLimit = 99999;
constexpr uint32_t kReceiveTimeoutMs = 10000;
constexpr int kBodyLimit = 100000;
constexpr uint64_t kWebLogThreshold = 3145728;
constexpr int kPlayLogRate = 64000;
constexpr int kPlayerSpeedLimit = 50;  // bytes per millisecond for Windows Media and RealPlayer
constexpr size_t kChunkBytes = 100000;    // file data read and sent at a time
constexpr size_t kMostChunkBytes = 4 << 20;  // for a client that takes it as fast

struct ServerState {
  SOCKET listener = kNoSocket;
  HWND window = nullptr;
  int port = 80;
  const std::atomic<bool>* listBuildRunning = nullptr;
  std::function<bool()> chatWindowPicked;
  std::unique_ptr<ConnectionStore> connections;
  // Read by the connection threads, fixed while the server runs.
  std::string webPlayFolder, webHostingFolder, exeFolder, logPath, icyUrl, serverSign;
  ServerMessages messages;
  int limitUpSpeed = 0;
  bool makeLog = false;
  bool deleteUploadOk = false;
  // The budget all unthrottled-by-connection downloads share.
  SendBudget budget;
  std::atomic<int> activeTransfers{0};
};

ServerState& server() {
  static ServerState state;
  return state;
}

std::string folderOf(std::string_view path) { return std::string(path.substr(0, path.rfind('\\') + 1)); }

std::string_view extensionOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('\\');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return path.substr(dot + 1);
}

std::string queryText(std::string_view query, std::string_view name, size_t limit) {
  std::string value(limit + 1, '\0');
  if (!queryValue(query, name, value.data(), value.size())) return {};
  value.resize(std::char_traits<char>::length(value.c_str()));
  urlDecode(value);
  return value;
}

std::string httpDateNow() { return formatHttpDate(calendarOfFileTime(currentFileTime())); }

// "SvrReboot.cmd".
void restartComputer() { exitWindowsWithPrivilege(EWX_REBOOT); }

struct FileFacts {
  uint64_t size = 0;
  uint32_t attributes = 0;
  uint64_t writeTime = 0;
};

std::optional<FileFacts> fileFacts(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  FileFacts facts;
  facts.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  facts.attributes = data.dwFileAttributes;
  facts.writeTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return facts;
}

// One connection's requests, one after another while the client asks to keep it open.
class Session {
 public:
  Session(HttpConnection& connection, ConnectionStore& store)
      : c_(connection), store_(store), socket_(static_cast<SOCKET>(connection.socket)) {}

  void run() {
    while (serveOne() && keepAlive_ && !runState().forceCloseConnections) {
    }
    closeSocketIfOpen(socket_);
    if (store_.countActiveDownloads() == 0) {
      server().budget.sent = 0;
      server().budget.start = 0;
    }
  }

 private:
  // False when the connection is to end without an answer.
  bool serveOne() {
    resetRequest();
    c_.status = kStatusWaiting;
    std::string received = std::move(pending_);
    pending_.clear();
    if (!receiveHead(received)) {
      c_.status = kStatusClosed;
      return false;
    }
    head_ = parseRequestHead(received, server().port);
    keepAlive_ = head_.keepAlive;
    if (head_.error != HeadError::None) {
      store_.setFilePath(c_, head_.path);
      reply(400);
      return true;
    }
    store_.setFilePath(c_, head_.path);
    if (!head_.authorization.empty()) basicLogin();
    if (!receiveBody(received)) {
      c_.status = kStatusClosed;
      return false;
    }
    c_.status = kStatusProcessing;
    dispatch();
    return true;
  }

  void resetRequest() {
    head_ = RequestHead{};
    body_.clear();
    keepAlive_ = play_ = cede_ = web_ = false;
    viewMini_ = 1;
    daysLeft_ = kNoExpiry;
    userId_.clear();
  }

  // Until the empty line that ends the head, within the buffer and 10 s.
  bool receiveHead(std::string& received) {
    const DWORD start = GetTickCount();
    char piece[8192];
    while (received.size() < kReceiveLimit && !headComplete(received)) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= kReceiveTimeoutMs) break;
      const size_t room = std::min(sizeof piece, kReceiveLimit - received.size());
      const Received got = receiveFor(socket_, piece, room, kReceiveTimeoutMs - spent);
      if (got.kind != Received::Kind::Data) break;
      received.append(piece, got.count);
    }
    return !received.empty();
  }

  // The body; what follows it in the received bytes is the next request of a kept connection.
  bool receiveBody(const std::string& received) {
    const size_t start = std::min(head_.bodyStart, received.size());
    if (head_.contentLength < 1 || head_.contentLength > kBodyLimit) {
      pending_ = received.substr(start);
      return true;
    }
    const size_t length = static_cast<size_t>(head_.contentLength);
    body_ = received.substr(start, length);
    if (received.size() - start > length) pending_ = received.substr(start + length);
    char piece[8192];
    while (body_.size() < length) {
      const Received got = receiveFor(socket_, piece, std::min(sizeof piece, length - body_.size()), kReceiveTimeoutMs);
      if (got.kind != Received::Kind::Data) return false;
      body_.append(piece, got.count);
    }
    const size_t cr = body_.find('\r');
    if (cr != std::string::npos) body_.resize(cr);
    return true;
  }

  // A browser's basic authentication only sets the login address the listing looks for.
  void basicLogin() {
    const std::string pair = base64Decode(head_.authorization);
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) return;
    const std::string id = decodeRequestPath(std::string_view(pair).substr(0, colon));
    int days = 0;
    programUsers().loginUser(id, std::string_view(pair).substr(colon + 1), c_.clientAddress, 0, days, 1,
                             currentLocalTime());
  }

  // ---- answers ----

  bool sendBytes(std::string_view bytes) {
    if (sendText(socket_, bytes) == 0) return true;
    c_.status = kStatusClosed;
    keepAlive_ = false;
    return false;
  }

  void sendPage(int code, std::string_view body, std::string_view contentType = {}, std::string_view reason = {}) {
    ResponseHeader header;
    header.code = code;
    header.reason = reason.empty() ? reasonPhrase(code) : reason;
    const std::string date = httpDateNow();
    header.date = date;
    header.contentType = contentType;
    header.body = body;
    header.userAgent = head_.userAgent;
    if (sendBytes(buildResponse(header))) c_.status = code == 200 ? kStatusSent : code;
  }

  void reply(int code) {
    if (code == 202) {
      const std::optional<std::string> text = loginMessage(&server().messages.serverMsg, daysLeft_);
      sendPage(200, text ? *text : std::string(kLoginDoneText));
      c_.status = 200;
      return;
    }
    if (code == 491) {
      const std::optional<std::string> text = loginMessage(&server().messages.expiredLicenseMsg, daysLeft_);
      sendPage(491, text ? *text : statusBody(491));
      return;
    }
    sendPage(code, statusBody(code));
    c_.status = code;
  }

  void replyText(int code, std::string_view text, std::string_view reason = {}) {
    sendPage(code, text, {}, reason);
    c_.status = code;
  }

  void notReady() { replyText(404, kNotReadyText); }

  void sendFixed(std::string_view page) {
    if (sendBytes(page)) c_.status = 200;
  }

  // ---- files ----

  void publicFile(const std::string& path, bool mediaOnly) {
    if (!publicFileServable(path, mediaOnly)) {
      reply(404);
      return;
    }
    store_.setUserId(c_, "WepUser");
    userId_ = "WepUser";
    web_ = true;
    sendFile(path);
  }

  // The hosting form's playlists stand in for a missing list file of the hosting folder only.
  bool sendMissingPlaylist(const std::string& path) {
    if (!pathWithin(hostingRoot(), path)) return false;
    const size_t slash = path.rfind('\\');
    const std::string_view name = std::string_view(path).substr(slash + 1);
    const PlaylistPlaces places{head_.host, server().webPlayFolder, server().webHostingFolder};
    std::optional<std::string> list;
    if (equalsNoCase(name, "ALL.PLS"))
      list = folderPlaylist(places, folderOf(path));
    else if (equalsNoCase(extensionOf(path), "pls"))
      list = webPlaylist(places, path, false);
    else
      return false;
    if (list)
      sendPage(200, *list, "audio/x-scpls");
    else
      reply(404);
    return true;
  }

  std::string hostingRoot() const {
    std::string root;
    canonicalPath(server().webHostingFolder, root);
    return root;
  }

  void sendFile(const std::string& path) {
    store_.setFilePath(c_, path);
    File file;
    const std::optional<FileFacts> facts = fileFacts(path);
    if (!facts || !file.open(path, File::Mode::Read).ok()) {
      if (sendMissingPlaylist(path)) return;
      reply(404);
      c_.status = kStatusFileMissing;
      return;
    }
    c_.status = play_ ? kStatusSendingPlay : kStatusSendingDownload;
    const DWORD start = GetTickCount();
    if (server().budget.start == 0) server().budget.start = start == 0 ? 1 : start;
    const RangePlan plan = planRange(head_.rangeStart, facts->size, head_.userAgent);

    ResponseHeader header;
    header.code = plan.code;
    header.reason = plan.code == 206 ? std::string_view("Partial Content") : reasonPhrase(plan.code);
    const std::string date = httpDateNow();
    const std::string modified = formatHttpDate(calendarOfFileTime(facts->writeTime));
    const std::string stamp = timeText(currentLocalTime());
    const std::string song = equalsNoCase(extensionOf(path), "mp3") ? songTitleOf(path) : std::string();
    header.date = date;
    header.filePath = path;
    header.isFile = true;
    header.length = plan.length;
    header.lastModified = modified;
    header.attributes = facts->attributes;
    header.range = plan.range;
    header.userAgent = head_.userAgent;
    header.viewMini = viewMini_;
    header.serverSign = server().serverSign;
    header.songName = song;
    header.icyUrl = server().icyUrl;
    header.localStamp = stamp;
    if (!sendBytes(buildResponse(header))) return;
    if (plan.length == 0) {
      c_.status = kStatusSent;
      return;
    }
    ++server().activeTransfers;
    FileSend send;
    send.socket = socket_;
    send.file = &file;
    send.store = &store_;
    send.plan.position = plan.offset;
    send.plan.size = facts->size;
    send.plan.start = start;
    send.plan.play = play_;
    send.plan.globalLimit = server().limitUpSpeed;
    send.plan.budget = &server().budget;
    send.plan.firstChunk = kChunkBytes;
    send.plan.mostChunk = kMostChunkBytes;
    const int ended = sendFileBody(c_, send, chunk_);
    --server().activeTransfers;
    c_.status = ended;
    if (ended == kStatusSent) powerOff().transferFinished();
    if (ended == kStatusSent && server().makeLog && !(web_ && facts->size < kWebLogThreshold)) writeLog(path);
    if (ended != kStatusSent) keepAlive_ = false;
  }

  void writeLog(const std::string& path) {
    if (play_ && c_.rate <= kPlayLogRate) return;
    const std::string user = store_.userId(c_);
    ServerLogEntry entry;
    entry.time = currentLocalTime();
    entry.userId = user;
    const std::string ceding = cedingId_;
    entry.cedingUserId = ceding;
    entry.address = c_.clientAddress;
    entry.play = play_;
    entry.path = path;
    appendServerLog(server().logPath, entry);
  }

  // ---- dispatch ----

  void dispatch() {
    const std::string& path = head_.path;
    switch (routeOf(path)) {
      case Route::WebListing:
        webListing();
        return;
      case Route::Client:
        clientBranch();
        return;
      case Route::StaticSongText:
        publicFile(songTextFolder(serverSettings().webHostingFolder) + path, false);
        return;
      case Route::GetSongText:
        if (queryNumber(head_.query, "No") != 0 || !queryText(head_.query, "Title", 259).empty())
          notReady();
        else
          publicFile(songTextFolder(serverSettings().webHostingFolder) + path, false);
        return;
      case Route::Hosting: {
        std::string real;
        if (resolveUnder(server().webHostingFolder, std::string_view(path).substr(8), real) != PathVerdict::Ok) {
          reply(400);
          return;
        }
        play_ = head_.winamp();
        publicFile(real, false);
        return;
      }
      case Route::WebPlaylist: {
        const PlaylistPlaces places{head_.host, server().webPlayFolder, server().webHostingFolder};
        const std::optional<std::string> list = webPlaylist(places, path, true);
        if (list)
          sendPage(200, *list, "audio/x-scpls");
        else
          reply(404);
        return;
      }
      case Route::Asx:
        sendPage(200, asxReference(head_.host, path), "video/x-ms-asf");
        return;
      default:  // the board, the song texts and the rankings are not part of this program yet
        if ((routeOf(path) == Route::SendSongText || routeOf(path) == Route::SendReqSong ||
             routeOf(path) == Route::FindListSongText || routeOf(path) == Route::FindListReqSong) &&
            body_.empty()) {
          reply(400);
          return;
        }
        notReady();
        return;
    }
  }

  std::string locationsOf(const UserAccount& account) {
    const std::string title = account.group.empty() ? std::string(kDefaultGroupTitle) : account.group;
    return currentGroupLocations(programSettings(), title);
  }

  void webListing() {
    const std::optional<UserAccount> account = programUsers().findUserByAddress(c_.clientAddress, currentLocalTime());
    if (!account) {
      sendFixed(kLoginDemandPage);
      return;
    }
    if (!(account->rights & kRightWebList)) {
      reply(202);
      return;
    }
    store_.setUserId(c_, account->id);
    userId_ = account->id;
    const std::string locations = locationsOf(*account);
    const std::string& path = head_.path;
    const std::string_view extension = extensionOf(path);
    if (equalsNoCase(extension, "pls")) {
      const std::optional<std::string> list = listingPlaylist(locations, path, head_.host, account->id);
      if (list)
        sendPage(200, *list, "audio/x-scpls");
      else
        reply(404);
      return;
    }
    GroupLocation target;
    if (extension == "___") {
      if (!locationFromText(locations, path, &target)) {
        reply(404);
        return;
      }
      store_.setUserId(c_, account->id);
      web_ = true;
      sendFile(target.realPath);
      return;
    }
    if (path.size() > 2 && std::string_view(path).substr(2) == "LOGOUT.CMD") {
      programUsers().logoutUser(account->id, currentLocalTime());
      sendFixed(kLogoutPage);
      return;
    }
    const bool root = path.empty();
    if (!root && !locationFromText(locations, path, &target)) {
      reply(404);
      return;
    }
    bool playRight = account->rights & kRightPlay, downloadRight = account->rights & kRightDownload;
    std::string canonical;
    if (!root) {
      if (canonicalPath(target.realPath, canonical) != PathVerdict::Ok) {
        reply(400);
        return;
      }
      const std::string ext(extensionOf(canonical));
      if (programUsers().folderRules(account->id, canonical, true, false, ext).denied) playRight = false;
      if (programUsers().folderRules(account->id, canonical, false, false, ext).denied) downloadRight = false;
    }
    if (root || pathKindOf(canonical) != PathKind::File) {
      int sortState = account->sortState;
      ListingRequest request;
      request.locations = locations;
      request.path = path;
      request.query = head_.query;
      request.downloadRight = downloadRight;
      request.playRight = playRight;
      request.webHostingFolder = server().webHostingFolder;
      const ListingPage page = buildListing(request, sortState);
      programUsers().setSortState(account->id, sortState);
      if (page.status == 200)
        sendPage(200, page.page);
      else
        reply(page.status);
      return;
    }
    if (!head_.winamp()) playRight = false;
    if (!playRight && !downloadRight) {
      reply(401);
      return;
    }
    play_ = playRight;
    web_ = true;
    sendFile(canonical);
  }

  void clientBranch() {
    userId_ = queryText(head_.query, "User", 259).substr(0, 15);
    store_.setUserId(c_, userId_);
    psw_ = queryText(head_.query, "Psw", 15);
    if (queryValuePresent("ViewMini")) viewMini_ = queryNumber(head_.query, "ViewMini");
    if (head_.userAgent.starts_with("Sonarix"))
      ourClient();
    else
      otherClient();
  }

  bool queryValuePresent(std::string_view name) {
    char value[16];
    return queryValue(head_.query, name, value);
  }

  // The account a logged-in request of our client is served for.
  std::optional<UserAccount> clientAccount() {
    const CalendarTime now = currentLocalTime();
    UserStore& users = programUsers();
    std::optional<UserAccount> account;
    if (!userId_.empty())
      account = users.findUserAt(userId_, c_.clientAddress, now);  // a named user must be that user here
    else
      account = users.findUserByAddress(c_.clientAddress, now);
    if (account) return account;
    if (userId_.empty() || psw_.empty()) return std::nullopt;
    std::optional<UserAccount> named = users.findUser(userId_);
    if (named && (named->rights & kRightUrlPassword) && users.accountUsable(userId_, now) &&
        !named->passwordHash.empty() && passwordMatches(named->passwordHash, psw_))
      return named;
    return std::nullopt;
  }

  void ourClient() {
    const ClientCommand command = clientCommandOf(head_.path);
    UserStore& users = programUsers();
    const CalendarTime now = currentLocalTime();
    if (command == ClientCommand::CheckedLogin || command == ClientCommand::Login ||
        command == ClientCommand::CheckedEncLogin || command == ClientCommand::EncLogin) {
      uint32_t nonce = 0;
      if (command == ClientCommand::CheckedEncLogin || command == ClientCommand::EncLogin) {
        nonce = decodeCredentials(queryText(head_.query, "Val", 519), "User", userId_, "Psw", psw_);
        store_.setUserId(c_, userId_);
      }
      if (command == ClientCommand::CheckedLogin || command == ClientCommand::CheckedEncLogin) {
        const std::optional<UserAccount> account = users.findUser(userId_);
        if (account && account->loggedIn() && account->loginAddress != c_.clientAddress) {
          reply(483);
          return;
        }
      }
      reply(users.loginUser(userId_, psw_, c_.clientAddress, nonce, daysLeft_, viewMini_, now));
      return;
    }
    const std::optional<UserAccount> account = clientAccount();
    if (!account) {
      reply(482);
      return;
    }
    userId_ = account->id;
    store_.setUserId(c_, userId_);
    const uint32_t rights = account->rights;
    switch (command) {
      case ClientCommand::Logout:
        users.logoutUser(userId_, now);
        reply(200);
        return;
      case ClientCommand::ShareList: {
        const std::string list = shareListFile(server().exeFolder, account->group);
        if (list.empty()) {
          reply(404);
          return;
        }
        ++c_.shareListCount;
        sendFile(list);
        return;
      }
      case ClientCommand::RefreshDrive:
        if (!(rights & (kRightServerAdmin | kRightRefresh))) {
          reply(401);
        } else if (server().listBuildRunning && *server().listBuildRunning) {
          replyText(488, kRefreshBusyText);
        } else {
          PostMessageW(server().window, WM_COMMAND, CMD_AUTO_REFRESH, 0);
          reply(200);
        }
        return;
      case ClientCommand::ChangePassword:
        if (head_.query.empty()) {
          reply(400);
        } else if (!(rights & (kRightPlay | kRightDownload))) {
          reply(401);
        } else {
          reply(users.changePassword(userId_, head_.query, programSettings()));
        }
        return;
      case ClientCommand::RemoteFiles:
        if (!(rights & (kRightServerAdmin | kRightFtp))) reply(401); else notReady();
        return;
      case ClientCommand::Reboot:
        if (!(rights & kRightServerAdmin)) {
          reply(401);
        } else {
          reply(200);
          restartComputer();
        }
        return;
      case ClientCommand::CastKick:
        if (!(rights & kRightCastControl)) reply(401); else replyText(489, kNotReadyText);
        return;
      case ClientCommand::ForbidPerson:
        if (head_.query.empty())
          reply(400);
        else if (!(rights & kRightCastControl))
          reply(401);
        else
          forbidPerson();
        return;
      default:
        break;
    }
    if (!(rights & kRightDownload)) {
      reply(401);
      return;
    }
    transfer(*account, head_.path);
  }

  // "ForbidPerson.cmd": the id joins the chat ban list, which the picked chat window then gets.
  void forbidPerson() {
    const std::string entry = queryText(head_.query, "ForbidPerson", 111);
    if (!entry.empty() && addChatBan(programSettings(), entry) == ChatBanAdd::Refused) {
      reply(400);
      return;
    }
    if (server().chatWindowPicked && server().chatWindowPicked()) {
      PostMessageW(server().window, WM_COMMAND, CMD_CHAT_BAN_LIST, 0);
      reply(200);
    } else {
      replyText(489, kChatNotReadyText, "NotReady");
    }
  }

  // The folder rules, confinement and the one-transfer limit, then the file.
  void transfer(const UserAccount& account, const std::string& requested) {
    std::string real;
    const std::string_view extra = play_ ? std::string_view(server().webPlayFolder) : std::string_view();
    if (confineToLocations(locationsOf(account), extra, requested, real) != PathVerdict::Ok) {
      reply(401);
      return;
    }
    const std::string ext(extensionOf(real));
    const FolderDecision decision = programUsers().folderRules(account.id, real, play_, cede_, ext);
    if (decision.denied) {
      reply(401);
      return;
    }
    if (account.viewMini) viewMini_ = account.viewMini;
    if (store_.countUserTransfers(c_.clientAddress, account.id, play_) != 0) {
      reply(487);
      return;
    }
    if (decision.quotaFolder >= 0 && !programUsers().consumeQuota(account.id, decision, real)) {
      reply(401);
      return;
    }
    sendFile(real);
  }

  bool inWebPlay(const std::string& path, std::string& real) {
    return confineToFolders(std::span<const std::string>(&server().webPlayFolder, 1), path, real) == PathVerdict::Ok;
  }

  void otherClient() {
    if (userId_.empty()) {
      reply(401);
      return;
    }
    UserStore& users = programUsers();
    const CalendarTime now = currentLocalTime();
    const std::string cedeId = queryText(head_.query, "Cede", 259).substr(0, 15);
    if (head_.userAgent.starts_with("Minibada")) {
      if (cedeId.empty()) {
        reply(401);
        return;
      }
      const std::optional<UserAccount> ceding = users.findUser(cedeId);
      if (!ceding || !ceding->loggedIn() || !users.accountUsable(cedeId, now)) {
        reply(482);
        return;
      }
      takeCede(cedeId);
      if ((ceding->rights & (kRightCede | kRightDownload)) != (kRightCede | kRightDownload)) {
        reply(401);
        return;
      }
      transfer(*ceding, head_.path);
      return;
    }
    play_ = true;
    std::string path = head_.path;
    if (path.starts_with("WEBPLAY\\")) path = server().webPlayFolder + path.substr(8);
    if (!cedeId.empty()) takeCede(cedeId);
    std::optional<UserAccount> account =
        cede_ ? users.findUser(userId_) : users.findUserAt(userId_, c_.clientAddress, now);
    if (account && cede_ && (!account->loggedIn() || !users.accountUsable(userId_, now))) account.reset();
    std::string real;
    const bool webPlay = inWebPlay(path, real);
    if (head_.winamp()) {
      if (account) {
        const uint32_t needed = kRightPlay | (cede_ ? kRightCede : 0);
        if ((account->rights & needed) != needed) {
          reply(401);
          return;
        }
        transfer(*account, path);
        return;
      }
      const std::optional<UserAccount> named = users.findUser(userId_);
      if (named && (named->rights & kRightUrlPassword) && !psw_.empty() && !named->passwordHash.empty() &&
          users.accountUsable(userId_, now) && passwordMatches(named->passwordHash, psw_)) {
        // The URL password waives only the login: rights, rules and the limit still hold.
        if (!(named->rights & kRightPlay) || (cede_ && !(named->rights & kRightCede))) {
          reply(401);
          return;
        }
        transfer(*named, path);
        return;
      }
      if (named) {
        reply(482);
        return;
      }
      if (webPlay) {
        publicFile(real, true);
        return;
      }
      reply(401);
      return;
    }
    if (!webPlay && !account) {
      reply(403);
      return;
    }
    c_.speedLimit = kPlayerSpeedLimit;
    const bool windowsMedia = head_.userAgent.starts_with("NSPlayer");
    if (!(windowsMedia && equalsNoCase(extensionOf(path), "wmv")) && !head_.userAgent.starts_with("RMA/")) {
      reply(403);
      return;
    }
    if (account) {
      if ((account->rights & kRightPlay) == 0 || (cede_ && !(account->rights & kRightCede))) {
        reply(401);
        return;
      }
      transfer(*account, path);
      return;
    }
    publicFile(real, true);
  }

  void takeCede(const std::string& cedeId) {
    cedingId_ = userId_;
    store_.setCedingUserId(c_, userId_);
    userId_ = cedeId;
    store_.setUserId(c_, userId_);
    cede_ = true;
  }

  HttpConnection& c_;
  ConnectionStore& store_;
  SOCKET socket_;
  RequestHead head_;
  std::string body_;
  std::string pending_;  // bytes of the next request that came with this one
  std::vector<char> chunk_;  // the file data buffer, kept for the connection's later requests
  std::string userId_, psw_, cedingId_;
  bool keepAlive_ = false, play_ = false, cede_ = false, web_ = false;
  int viewMini_ = 1;
  int daysLeft_ = kNoExpiry;
};

void serveConnection(std::shared_ptr<HttpConnection> connection, ConnectionStore* store) {
  connection->running = true;
  Session(*connection, *store).run();
  connection->running = false;
  --runState().activeTransferThreads;
}

}  // namespace

bool startHttpServer(const HttpServerStart& start) {
  ServerState& s = server();
  if (s.listener != kNoSocket) return false;
  Settings& settings = programSettings();
  programUsers().loadUsers(settings, true);
  const ServerSettings& config = serverSettings();
  s.window = start.window;
  s.port = start.port;
  s.listBuildRunning = start.listBuildRunning;
  s.chatWindowPicked = start.chatWindowPicked;
  s.webPlayFolder = dataBaseFolder(config.webPlayFolder);
  s.webHostingFolder = dataBaseFolder(config.webHostingFolder);
  const std::string exe = executablePath();
  s.exeFolder = exe.substr(0, exe.rfind('\\') + 1);
  const size_t dot = exe.rfind('.');
  s.logPath = (dot == std::string::npos ? exe : exe.substr(0, dot)) + ".LOG";
  s.serverSign = config.serverSign;
  char icy[520] = {};
  settings.readText("Config", "IcyUrl", icy, sizeof icy);
  s.icyUrl = icy;
  s.messages = loadServerMessages(settings);
  s.limitUpSpeed = config.limitUpSpeed;
  s.makeLog = config.makeDownloadLog != 0;
  s.deleteUploadOk = config.deleteUploadOk != 0;
  if (!s.connections) s.connections = std::make_unique<ConnectionStore>();
  // Every local address unless the operator names one (the demo keeps to loopback); a named
  // address that does not read is not widened to all of them.
  uint32_t address = 0;
  if (!config.bindAddress.empty() && !parseDottedAddress(config.bindAddress, &address)) return false;
  s.listener = openListener(start.window, address, start.port, start.acceptMessage);
  return s.listener != kNoSocket;
}

void stopHttpServer() { closeSocketIfOpen(server().listener); }

bool httpServerRunning() { return server().listener != kNoSocket; }

ConnectionStore* httpConnections() { return server().connections.get(); }

void acceptHttpConnection() {
  ServerState& s = server();
  if (s.listener == kNoSocket || !s.connections) return;
  SOCKET socket = acceptBlocking(s.listener);
  if (socket == kNoSocket) return;
  if (!acceptsConnections(runState())) {
    closeSocketIfOpen(socket);
    return;
  }
  std::shared_ptr<HttpConnection> connection = s.connections->add(static_cast<std::uintptr_t>(socket),
                                                                   peerAddressText(socket));
  connection->running = true;
  ++runState().activeTransferThreads;
  std::thread(serveConnection, connection, s.connections.get()).detach();
}

void purgeHttpConnections(bool force) {
  if (ConnectionStore* store = httpConnections()) store->purge(force, server().deleteUploadOk);
}

}  // namespace sx
