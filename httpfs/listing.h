// The folder listing pages: the shared folders of an account's search group as pages made from
// the operator's template "HTTPFS\FileList.frm", one row per location, subfolder or file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/page_sources.h"
#include "pages/request_view.h"

namespace sx {

// Attribute bits of a listed folder ("SONARIX.ATT", section Config, key FolderAttr).
constexpr uint32_t kListFiles = 1, kListFolders = 2, kPlayLinks = 8, kDownloadLinks = 64;

// The listed folder's bits: its own file (3 without one), then the force bits of each folder
// above it up to the location's folder, the one nearest the location read last.
uint32_t folderAttributes(std::string_view locationFolder, std::string_view listedFolder);

// What a listing is made for besides the request: the account's locations and rights.
struct ListingAccount {
  std::string_view locations;  // the account group's locations text
  bool downloadRight = false;
  bool playRight = false;
};

struct ListingPage {
  int status = 200;  // 404 when the path names no location or no folder
  std::string page;
};

// The page for request.path (below the root, "\" separators; "" for the root page) sorted by
// request.query ("Sort=N"), from the template "FileList.frm" of the sources (place "HTTPFS\").
// Sort state bits, one direction bit per key (set: ascending): name 1, size 2, time 4, artist 8,
// song title 16, album 32. The key used is flipped for the next request; no key resets it to 0.
ListingPage buildListing(const RequestView& request, const ListingAccount& account, PageSources& sources,
                         int& sortState);

// The same with the template under the web hosting folder.
struct ListingRequest {
  std::string_view locations;         // the account group's locations text
  std::string_view path;              // below the root, "\" separators; "" for the root page
  std::string_view query;             // the request's query ("Sort=N")
  bool downloadRight = false;
  bool playRight = false;
  std::string_view webHostingFolder;  // where "HTTPFS\FileList.frm" lies
};
ListingPage buildListing(const ListingRequest& request, int& sortState);

// A size cell: "1,234" below 4 GiB, else whole millions of bytes as "5,000 M".
std::string sizeCell(uint64_t bytes);
// The size for a reader beside the byte count: "12.3 KB", "4.7 MB", "1,234 GB"; empty below 1 KB.
std::string readableSize(uint64_t bytes);

}  // namespace sx
