#include "httpfs/response_header.h"

#include "core/codings.h"
#include "core/cp949.h"
#include "core/file_extension.h"
#include "core/files.h"
#include "core/strings.h"
#include "httpfs/server_identity.h"

namespace sx {

namespace {

bool isMp3(std::string_view path) { return equalsNoCase(extensionOf(path), "mp3"); }

}  // namespace

std::string_view contentTypeFor(std::string_view path, std::string_view userAgent) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {{"htm", "text/html"},  {"gif", "image/gif"},       {"bmp", "image/bmp"},
                {"jpg", "image/jpeg"}, {"pdf", "application/pdf"}, {"exe", "application/octet-stream"}};
  const std::string_view extension = extensionOf(path);
  if (equalsNoCase(extension, "mp3")) {
    // Android browsers also send "Mozilla/", so they are singled out here and get "audio/mpeg"
    // like the players.
    const bool desktopBrowser =
        userAgent.starts_with("Mozilla/") && userAgent.find("Android") == std::string_view::npos;
    return desktopBrowser ? "application/download" : "audio/mpeg";
  }
  for (const auto& entry : kTypes)
    if (equalsNoCase(extension, entry.extension)) return entry.type;
  return "text/plain";
}

std::string icyUrlLine(std::string_view icyUrl, int viewMini, std::string_view localStamp, std::string_view icyName) {
  if (icyUrl.empty()) return {};
  std::string_view address = icyUrl;
  // The scheme is taken off whatever its case, so that the line below can put its own spelling in
  // front without doubling it.
  if (address.size() >= 7 && equalsNoCase(address.substr(0, 7), "http://")) address.remove_prefix(7);
  std::string line = std::string("icy-url:") + (viewMini != 0 ? "hTtP" : "http") + "://" + std::string(address);
  line += "&Time=" + std::string(localStamp);
  // The operator's "%s" receives the station and song name; the address is never a format.
  const size_t slot = line.find("%s");
  // Only the first "%s" is filled, and the inserted name is not searched again, so percent signs
  // from its encoding do no harm.
  if (slot != std::string::npos) line.replace(slot, 2, urlEncode(icyName, true));
  return oneLine(line) + "\r\n";
}

std::string buildResponse(const ResponseHeader& h) {
  std::string icyName, icyUrl, lastModified, fileAttr;
  std::string contentType(h.contentType);
  if (h.isFile) {
    if (isMp3(h.filePath)) {
      const std::string name = oneLine(std::string(h.serverSign) + std::string(h.songName));
      icyUrl = icyUrlLine(h.icyUrl, h.viewMini, h.localStamp, name);
      icyName = "icy-name:" + name + "\r\n";
    }
    if (contentType.empty()) contentType = contentTypeFor(h.filePath, h.userAgent);
    lastModified = "Last-Modified: " + std::string(h.lastModified) + "\r\n";
  } else if (contentType.empty()) {
    contentType = "text/html";
  }
  if (h.attributes) fileAttr = "FileAttr: " + attributeLetters(*h.attributes) + "\r\n";
  std::string range;
  if (h.range && h.range->unsatisfied)
    range = "Content-Range: bytes */" + std::to_string(h.range->total) + "\r\n";
  else if (h.range)
    range = "Content-Range: bytes " + std::to_string(h.range->first) + "-" + std::to_string(h.range->last) + "/" +
            std::to_string(h.range->total) + "\r\n";
  const uint64_t length = h.isFile ? h.length : h.body.size();

  std::string text = "HTTP/1.0 " + std::to_string(h.code) + " " + std::string(h.reason) + "\r\n";
  text += "Server: " + std::string(kServerSoftware) + "\r\n";
  text += "Date: " + std::string(h.date) + "\r\n";
  text += "Content-Type: " + contentType + "\r\n";
  if (h.asksLogin) text += "WWW-authenticate: basic realm=\"Sonarix HttpFS\"\r\n";
  text += icyName + icyUrl + "Accept-Ranges: bytes\r\n" + range + lastModified + fileAttr;
  if (h.closes) text += "Connection: close\r\n";
  text += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  if (!h.isFile) text.append(h.body);
  return text;
}

}  // namespace sx
