#include "httpfs/http_session.h"

#include <optional>
#include <string>

#include "catalog/locations.h"
#include "core/chat_ban_list.h"
#include "core/codings.h"
#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/file_extension.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/strings.h"
#include "httpfs/connection_store.h"
#include "httpfs/dispatch.h"
#include "httpfs/listing.h"
#include "httpfs/playlists.h"
#include "httpfs/replies.h"
#include "httpfs/serve_rules.h"
#include "net/credentials.h"
#include "net/protocol_status.h"
#include "pages/hosted_page_sources.h"
#include "pages/request_view.h"
#include "serving/password_hash.h"
#include "serving/served_path.h"
#include "serving/user_store.h"

namespace sx {
namespace {

constexpr uint64_t kWebLogThreshold = 3145728;
constexpr int kPlayLogRate = 64000;
constexpr int kPlayerSpeedLimit = 50;  // bytes per millisecond for Windows Media and RealPlayer




bool queryValuePresent(std::string_view query, std::string_view name) {
  char value[16];
  return queryValue(query, name, value);
}

HttpAnswer page(int code, std::string body, std::string_view contentType = {}, std::string_view reason = {}) {
  HttpAnswer answer;
  answer.code = code;
  answer.body = std::move(body);
  answer.contentType = contentType;
  answer.reason = reason;
  answer.status = code == 200 ? kStatusSent : code;
  return answer;
}

// A reply whose code stays the connection's status whether or not it went out.
HttpAnswer text(int code, std::string body, std::string_view reason = {}) {
  HttpAnswer answer = page(code, std::move(body), {}, reason);
  answer.status = code;
  answer.statusEvenIfUnsent = true;
  return answer;
}

HttpAnswer raw(std::string_view bytes) {
  HttpAnswer answer;
  answer.kind = HttpAnswer::Kind::Raw;
  answer.body = bytes;
  answer.status = 200;
  return answer;
}

// A PLS list, or the same entries as M3U when the path asked for that.
HttpAnswer playlist(const std::optional<std::string>& list, std::string_view path, const HttpServerSnapshot& server) {
  if (!list) return statusAnswer(404, server, kNoExpiry);
  return isM3uPath(path) ? page(200, m3uOfPls(*list), kM3uType) : page(200, *list, "audio/x-scpls");
}

// One request's decisions: the branch the path routes to, the account it is served for, and the
// answer. The connection record learns the user id and the path as the branches find them.
class Request {
 public:
  Request(const RequestHead& head, std::string_view body, HttpContext& context)
      : head_(head), body_(body), x_(context), server_(context.server) {}

  HttpAnswer answer() {
    const std::string& path = head_.path;
    if (equalsNoCase(path, "favicon.ico")) return reply(404);  // browsers ask it of every server
    switch (routeOf(path)) {
      case Route::WebListing:
        return webListing();
      case Route::Client:
        return clientBranch();
      case Route::StaticSongText:
        return publicFile(songTextFolder(server_.webHostingFolder) + path, false);
      case Route::GetSongText:
        if (queryNumber(head_.query, "No") != 0 || !decodedQueryValue(head_.query, "Title", 259).empty()) return notReady();
        return publicFile(songTextFolder(server_.webHostingFolder) + path, false);
      case Route::Hosting: {
        std::string real;
        if (resolveHostingPath(server_.webHostingFolder, std::string_view(path).substr(8), real) != PathVerdict::Ok)
          return reply(400);
        play_ = head_.winamp();
        return publicFile(real, false);
      }
      case Route::WebPlaylist: {
        const PlaylistPlaces places{head_.host, server_.webPlayFolder, server_.webHostingFolder};
        return playlist(webPlaylist(places, plsPathOf(path), true), path, server_);
      }
      case Route::Asx:
        return page(200, asxReference(head_.host, path), "video/x-ms-asf");
      default: {  // the board, the song texts and the rankings are not part of this program yet
        const Route route = routeOf(path);
        if ((route == Route::SendSongText || route == Route::SendReqSong || route == Route::FindListSongText ||
             route == Route::FindListReqSong) &&
            body_.empty())
          return reply(400);
        return notReady();
      }
    }
  }

 private:
  HttpAnswer reply(int code) const { return statusAnswer(code, server_, daysLeft_); }
  HttpAnswer notReady() const { return text(404, kNotReadyText); }

  void setUser(std::string_view id) {
    userId_ = id;
    x_.connections.setUserId(x_.connection, userId_);
  }

  HttpAnswer file(const std::string& path) const {
    HttpAnswer answer;
    answer.kind = HttpAnswer::Kind::File;
    answer.path = path;
    answer.play = play_;
    answer.web = web_;
    answer.viewMini = viewMini_;
    answer.cedingId = cedingId_;
    return answer;
  }

  HttpAnswer publicFile(const std::string& path, bool mediaOnly) {
    if (!publicFileServable(path, mediaOnly)) return reply(404);
    setUser("WepUser");
    web_ = true;
    return file(path);
  }

  std::string locationsOf(const UserAccount& account) const {
    const std::string title = account.group.empty() ? std::string(kDefaultGroupTitle) : account.group;
    return currentGroupLocations(x_.settings, title);
  }

  // ---- the browsers' folder pages ----

  HttpAnswer webListing() {
    const std::optional<UserAccount> account = x_.users.findUserByAddress(x_.connection.clientAddress, x_.now);
    if (!account) return raw(kLoginDemandPage);
    if (!(account->rights & kRightWebList)) return reply(202);
    setUser(account->id);
    const std::string locations = locationsOf(*account);
    // "0/가요/" is the folder "0/가요", as a browser's folder address ends with "/".
    std::string path = head_.path;
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    const std::string_view extension = extensionOf(path);
    if (equalsNoCase(extension, "pls") || isM3uPath(path))
      return playlist(listingPlaylist(locations, plsPathOf(path), head_.host, account->id), path, server_);
    if (extension == "___") {
      const std::optional<ServedLocation> target = resolveLocationPath(locations, path);
      if (!target || target->verdict != PathVerdict::Ok) return reply(404);
      setUser("WepUser");
      web_ = true;
      return file(target->real);
    }
    if (path.size() > 2 && std::string_view(path).substr(2) == "LOGOUT.CMD") {
      x_.users.logoutUser(account->id, x_.now);
      return raw(kLogoutPage);
    }
    if (path.empty()) return folderPage(*account, locations, path, ListingRights{});
    const std::optional<ServedLocation> target = resolveLocationPath(locations, path);
    if (!target) return reply(404);
    if (target->verdict != PathVerdict::Ok) return reply(400);
    const ListingRights rights = listingRights(*account, target->real);
    if (pathKindOf(target->real) != PathKind::File) return folderPage(*account, locations, path, rights);
    return listedFile(*account, target->real, rights);
  }

  // The account's play and download rights for a listed path, after its folder rules.
  struct ListingRights {
    bool play = false, download = false;
    FolderDecision playRules, downloadRules;
  };

  ListingRights listingRights(const UserAccount& account, const std::string& real) const {
    ListingRights rights;
    const std::string ext(extensionOf(real));
    rights.playRules = x_.users.folderRules(account.id, real, true, false, ext);
    rights.downloadRules = x_.users.folderRules(account.id, real, false, false, ext);
    rights.play = (account.rights & kRightPlay) && !rights.playRules.denied;
    rights.download = (account.rights & kRightDownload) && !rights.downloadRules.denied;
    return rights;
  }

  // The root (no rules apply there) or a folder of the listing.
  HttpAnswer folderPage(const UserAccount& account, const std::string& locations, const std::string& path,
                        ListingRights rights) {
    if (path.empty()) {
      rights.play = account.rights & kRightPlay;
      rights.download = account.rights & kRightDownload;
    }
    int sortState = account.sortState;
    RequestView view;
    view.path = path;
    view.query = head_.query;
    view.host = head_.host;
    view.userAgent = head_.userAgent;
    view.userId = account.id;
    view.clientAddress = x_.connection.clientAddress;
    HostedPageSources sources(server_.webHostingFolder);
    const ListingPage listing = buildListing(view, {locations, rights.download, rights.play}, sources, sortState);
    x_.users.setSortState(account.id, sortState);
    return listing.status == 200 ? page(200, listing.page) : reply(listing.status);
  }

  HttpAnswer listedFile(const UserAccount& account, const std::string& real, const ListingRights& rights) {
    // The page's own player asks with "Play": a stream under the play right, whatever the browser.
    const bool inPage = queryValuePresent(head_.query, "Play");
    const bool playRight = rights.play && (head_.winamp() || inPage);
    if (inPage ? !playRight : !playRight && !rights.download) return reply(401);
    play_ = playRight;
    // A monthly quota counts a download here as it does in the client branch.
    const FolderDecision& rules = play_ ? rights.playRules : rights.downloadRules;
    if (rules.quotaFolder >= 0 && !x_.users.consumeQuota(account.id, rules, real)) return reply(401);
    setUser("WepUser");  // the listing's files are recorded as the public ones are
    web_ = true;
    HttpAnswer answer = file(real);
    if (inPage) answer.contentType = "audio/mpeg";
    return answer;
  }

  // ---- players and our own client ----

  HttpAnswer clientBranch() {
    setUser(decodedQueryValue(head_.query, "User", 259).substr(0, 15));
    psw_ = decodedQueryValue(head_.query, "Psw", 15);
    if (queryValuePresent(head_.query, "ViewMini")) viewMini_ = queryNumber(head_.query, "ViewMini");
    return head_.userAgent.starts_with("Sonarix") ? ourClient() : otherClient();
  }

  bool urlPasswordMatches(const UserAccount& named) const {
    return (named.rights & kRightUrlPassword) && !psw_.empty() && !named.passwordHash.empty() &&
           x_.users.accountUsable(named.id, x_.now) && passwordMatches(named.passwordHash, psw_);
  }

  // The account a logged-in request of our client is served for.
  std::optional<UserAccount> clientAccount() const {
    std::optional<UserAccount> account;
    if (!userId_.empty())
      account = x_.users.findUserAt(userId_, x_.connection.clientAddress, x_.now);  // a named user must be that user here
    else
      account = x_.users.findUserByAddress(x_.connection.clientAddress, x_.now);
    if (account) return account;
    if (userId_.empty() || psw_.empty()) return std::nullopt;
    std::optional<UserAccount> named = x_.users.findUser(userId_);
    if (named && urlPasswordMatches(*named)) return named;
    return std::nullopt;
  }

  HttpAnswer login(ClientCommand command) {
    uint32_t nonce = 0;
    if (command == ClientCommand::CheckedEncLogin || command == ClientCommand::EncLogin) {
      std::string id;
      nonce = decodeCredentials(decodedQueryValue(head_.query, "Val", 519), "User", id, "Psw", psw_);
      setUser(id);
    }
    if (command == ClientCommand::CheckedLogin || command == ClientCommand::CheckedEncLogin) {
      const std::optional<UserAccount> account = x_.users.findUser(userId_);
      if (account && account->loggedIn() && account->loginAddress != x_.connection.clientAddress) return reply(kReplyAlreadyLoggedIn);
    }
    return reply(x_.users.loginUser(userId_, psw_, x_.connection.clientAddress, nonce, daysLeft_, viewMini_, x_.now));
  }

  HttpAnswer ourClient() {
    const ClientCommand command = clientCommandOf(head_.path);
    if (commandIsLogin(command)) return login(command);
    const std::optional<UserAccount> account = clientAccount();
    if (!account) return reply(kReplyNotLoggedIn);
    setUser(account->id);
    if (const int refusal = clientCommandGate(command, account->rights, !head_.query.empty())) return reply(refusal);
    switch (command) {
      case ClientCommand::Logout:
        x_.users.logoutUser(userId_, x_.now);
        return reply(200);
      case ClientCommand::ShareList: {
        const std::string list = shareListFile(server_.exeFolder, account->group);
        if (list.empty()) return reply(404);
        ++x_.connection.shareListCount;
        HttpAnswer answer = file(list);
        answer.shareList = true;
        return answer;
      }
      case ClientCommand::RefreshDrive: {
        if (server_.listBuildRunning && *server_.listBuildRunning) return text(kReplyBusy, kRefreshBusyText);
        HttpAnswer answer = reply(200);
        answer.shell = ShellRequest::Refresh;
        return answer;
      }
      case ClientCommand::ChangePassword:
        return reply(x_.users.changePassword(userId_, head_.query, x_.settings));
      case ClientCommand::RemoteFiles:
        return notReady();
      case ClientCommand::Reboot: {
        HttpAnswer answer = reply(200);
        answer.shell = ShellRequest::Reboot;
        return answer;
      }
      case ClientCommand::CastKick:
        return text(kReplyNotSupported, kNotReadyText);
      case ClientCommand::ForbidPerson:
        return forbidPerson();
      default:
        return transfer(*account, head_.path);
    }
  }

  // "ForbidPerson.cmd": the id joins the chat ban list, which the picked chat window then gets.
  HttpAnswer forbidPerson() {
    const std::string entry = decodedQueryValue(head_.query, "ForbidPerson", 111);
    if (!entry.empty()) {
      const ChatBanAdd added = addChatBan(x_.settings, entry, server_.chatBanLimit);
      if (added == ChatBanAdd::Refused) return reply(400);
      if (added == ChatBanAdd::Full) return text(400, kChatBanFullText);
    }
    if (!server_.chatWindowPicked || !server_.chatWindowPicked()) return text(kReplyNotSupported, kChatNotReadyText, "NotReady");
    HttpAnswer answer = reply(200);
    answer.shell = ShellRequest::ChatBanList;
    return answer;
  }

  // The folder rules, confinement and the one-transfer limit, then the file.
  HttpAnswer transfer(const UserAccount& account, const std::string& requested) {
    std::string real;
    const std::string_view extra = play_ ? std::string_view(server_.webPlayFolder) : std::string_view();
    if (resolveClientPath(locationsOf(account), extra, requested, real) != PathVerdict::Ok) return reply(401);
    const std::string ext(extensionOf(real));
    const FolderDecision decision = x_.users.folderRules(account.id, real, play_, cede_, ext);
    if (decision.denied) return reply(401);
    viewMini_ = account.viewMini;  // of its last login: 0 asks for the plain icy-url scheme
    if (x_.connections.countUserTransfers(x_.connection.clientAddress, account.id, play_) != 0) return reply(kReplyOneFileAtATime);
    if (decision.quotaFolder >= 0 && !x_.users.consumeQuota(account.id, decision, real)) return reply(401);
    return file(real);
  }

  HttpAnswer otherClient() {
    if (userId_.empty()) return reply(401);
    const std::string cedeId = decodedQueryValue(head_.query, "Cede", 259).substr(0, 15);
    if (head_.userAgent.starts_with("Minibada")) {
      if (cedeId.empty()) return reply(401);
      const std::optional<UserAccount> ceding = x_.users.findUser(cedeId);
      if (!ceding || !ceding->loggedIn() || !x_.users.accountUsable(cedeId, x_.now)) return reply(kReplyNotLoggedIn);
      takeCede(cedeId);
      if ((ceding->rights & (kRightCede | kRightDownload)) != (kRightCede | kRightDownload)) return reply(401);
      return transfer(*ceding, head_.path);
    }
    play_ = true;
    std::string path = head_.path;
    if (path.starts_with("WEBPLAY\\")) path = server_.webPlayFolder + path.substr(8);
    if (!cedeId.empty()) takeCede(cedeId);
    std::optional<UserAccount> account =
        cede_ ? x_.users.findUser(userId_) : x_.users.findUserAt(userId_, x_.connection.clientAddress, x_.now);
    if (account && cede_ && (!account->loggedIn() || !x_.users.accountUsable(userId_, x_.now))) account.reset();
    std::string real;
    const bool webPlay = resolveWebPlayPath(server_.webPlayFolder, path, real) == PathVerdict::Ok;
    if (head_.winamp() || server_.anyPlayer) {
      if (account) {
        const uint32_t needed = kRightPlay | (cede_ ? kRightCede : 0);
        if ((account->rights & needed) != needed) return reply(401);
        return transfer(*account, path);
      }
      const std::optional<UserAccount> named = x_.users.findUser(userId_);
      if (named && urlPasswordMatches(*named)) {
        // The URL password waives only the login: rights, rules and the limit still hold.
        if (!(named->rights & kRightPlay) || (cede_ && !(named->rights & kRightCede))) return reply(401);
        return transfer(*named, path);
      }
      if (named) return reply(kReplyNotLoggedIn);
      if (webPlay) return publicFile(real, true);
      return reply(401);
    }
    if (!webPlay && !account) return reply(403);
    x_.connection.speedLimit = kPlayerSpeedLimit;
    const bool windowsMedia = head_.userAgent.starts_with("NSPlayer");
    if (!(windowsMedia && equalsNoCase(extensionOf(path), "wmv")) && !head_.userAgent.starts_with("RMA/"))
      return reply(403);
    if (account) {
      if ((account->rights & kRightPlay) == 0 || (cede_ && !(account->rights & kRightCede))) return reply(401);
      return transfer(*account, path);
    }
    return publicFile(real, true);
  }

  void takeCede(const std::string& cedeId) {
    cedingId_ = userId_;
    x_.connections.setCedingUserId(x_.connection, userId_);
    setUser(cedeId);
    cede_ = true;
  }

  const RequestHead& head_;
  std::string_view body_;
  HttpContext& x_;
  const HttpServerSnapshot& server_;
  std::string userId_, psw_, cedingId_;
  bool play_ = false, cede_ = false, web_ = false;
  int viewMini_ = 1;
  int daysLeft_ = kNoExpiry;
};

}  // namespace

void basicLogin(const RequestHead& head, HttpContext& context) {
  const std::string pair = base64Decode(head.authorization);
  const size_t colon = pair.find(':');
  if (colon == std::string::npos) return;
  const std::string id = decodeRequestPath(std::string_view(pair).substr(0, colon));
  int days = 0;
  context.users.loginUser(id, std::string_view(pair).substr(colon + 1), context.connection.clientAddress, 0, days, 1,
                          context.now);
}

HttpAnswer answerRequest(const RequestHead& head, std::string_view body, HttpContext& context) {
  HttpAnswer answer = Request(head, body, context).answer();
  // Whatever branch chose it and wherever it sits, the program's own data stays here.
  if (answer.kind == HttpAnswer::Kind::File && !answer.shareList && programOwnFile(answer.path))
    return statusAnswer(404, context.server, kNoExpiry);
  return answer;
}

HttpAnswer statusAnswer(int code, const HttpServerSnapshot& server, int daysLeft) {
  if (code == 202) {
    const std::optional<std::string> message = loginMessage(&server.messages.serverMsg, daysLeft);
    HttpAnswer answer = text(200, message ? *message : std::string(kLoginDoneText));
    return answer;
  }
  if (code == kReplyExpired) {
    const std::optional<std::string> message = loginMessage(&server.messages.expiredLicenseMsg, daysLeft);
    return page(kReplyExpired, message ? *message : statusBody(kReplyExpired));
  }
  return text(code, statusBody(code));
}

HttpAnswer missingFileAnswer(const RequestHead& head, const HttpContext& context, const HttpAnswer& file) {
  const HttpServerSnapshot& server = context.server;
  const std::string& path = file.path;
  if (servedFrom(server.webHostingFolder, path)) {
    const std::string_view name = std::string_view(path).substr(path.rfind('\\') + 1);
    const PlaylistPlaces places{head.host, server.webPlayFolder, server.webHostingFolder};
    const std::string pls = plsPathOf(path);
    if (equalsNoCase(plsPathOf(name), "ALL.PLS")) return playlist(folderPlaylist(places, std::string(path.substr(0, folderPartLength(path)))), path, server);
    if (equalsNoCase(extensionOf(pls), "pls")) return playlist(webPlaylist(places, pls, false), path, server);
  }
  HttpAnswer answer = statusAnswer(404, server, kNoExpiry);
  answer.status = kStatusFileMissing;
  return answer;
}

bool logsTransfer(const HttpAnswer& file, const HttpServerSnapshot& server, uint64_t size, int rate) {
  if (!server.makeLog || (file.web && size < kWebLogThreshold)) return false;
  return !(file.play && rate <= kPlayLogRate);
}

}  // namespace sx
