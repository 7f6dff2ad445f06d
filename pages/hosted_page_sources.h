// The page sources of the running server: templates and board counters are files under the
// data folder of the web hosting folder, and the time is the computer's clock.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "pages/page_sources.h"

namespace sx {

constexpr const char* kNoWorkingMemoryText = "내부 메모리 할당오류";

// The folder the templates of a kind lie in, ending with "\": under the data folder of
// webHostingFolder, "SONGTEXT\", "BOARD\<place>\" or place itself (the listing passes "HTTPFS\").
// Nothing when place cannot name a folder there (a board id from a request must be one name).
std::optional<std::string> templateFolder(TemplateKind kind, std::string_view place, std::string_view webHostingFolder);

// The whole file, or nothing with the reason in error ("'%s'을 열 수 없습니다." and the others,
// with the full path).
std::optional<std::string> readTemplate(std::string_view fileName, TemplateKind kind, std::string_view place,
                                        std::string_view webHostingFolder, std::string& error);

class HostedPageSources final : public PageSources {
 public:
  explicit HostedPageSources(std::string_view webHostingFolder) : webHostingFolder_(webHostingFolder) {}

  std::optional<std::string> templateText(TemplateKind kind, std::string_view place, std::string_view fileName,
                                          std::string& error) override;
  BoardCounters boardCounters(std::string_view boardId) override;
  CalendarTime now() override;

 private:
  std::string webHostingFolder_;
};

}  // namespace sx
