#include "pages/hosted_page_sources.h"

#include <new>

#include "core/data_folders.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "serving/path_safety.h"

namespace sx {

namespace {

constexpr int64_t kTemplateSizeLimit = 16 << 20;

bool reserveText(std::string& text, size_t size) {
  try {
    text.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> templateFolder(TemplateKind kind, std::string_view place, std::string_view webHostingFolder) {
  std::string folder = dataBaseFolder(webHostingFolder);
  switch (kind) {
    case TemplateKind::SongText:
      return folder + "SONGTEXT\\";
    case TemplateKind::Board:
      // A board id comes from a request: one plain folder name, never a path.
      if (checkComponent(place) != PathVerdict::Ok) return std::nullopt;
      return folder + "BOARD\\" + std::string(place) + "\\";
    case TemplateKind::Listing:
      return folder + std::string(place);
  }
  return std::nullopt;
}

std::optional<std::string> readTemplate(std::string_view fileName, TemplateKind kind, std::string_view place,
                                        std::string_view webHostingFolder, std::string& error) {
  const std::optional<std::string> folder = templateFolder(kind, place, webHostingFolder);
  // A refused board id is not repeated in the page.
  const std::string path = folder.value_or(dataBaseFolder(webHostingFolder) + "BOARD\\") + std::string(fileName);
  File file;
  if (!folder || checkComponent(fileName) != PathVerdict::Ok || !file.open(path, File::Mode::Read)) {
    error = formatString(600, "'%s'을 열 수 없습니다.", path);
    return std::nullopt;
  }
  const int64_t size = file.size();
  if (size <= 0) {
    error = formatString(600, "'%s'에 내용이 없습니다.", path);
    return std::nullopt;
  }
  // A page is at most the server's 100,000-byte area: a huge file is not taken into memory.
  std::string text;
  if (size > kTemplateSizeLimit || !reserveText(text, static_cast<size_t>(size))) {
    error = kNoWorkingMemoryText;
    return std::nullopt;
  }
  if (file.read(text.data(), text.size()) != static_cast<long>(text.size())) {
    error = formatString(600, "'%s'을 읽기 오류가 발생했습니다.", path);
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> HostedPageSources::templateText(TemplateKind kind, std::string_view place,
                                                           std::string_view fileName, std::string& error) {
  return readTemplate(fileName, kind, place, webHostingFolder_, error);
}

BoardCounters HostedPageSources::boardCounters(std::string_view boardId) {
  BoardCounters counters;
  if (const std::optional<std::string> folder = templateFolder(TemplateKind::Board, boardId, webHostingFolder_)) {
    Settings config(*folder + "CONFIG.INI");
    counters.lastRecord = config.readInt("Config", "LastWrtRcdNo", 0);
    counters.itemsPerPage = config.readInt("Config", "PageItemQty", 20);
  }
  return counters;
}

CalendarTime HostedPageSources::now() { return currentLocalTime(); }

}  // namespace sx
