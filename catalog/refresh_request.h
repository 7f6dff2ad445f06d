// What the refresh dialog hands to the build thread, and how the thread's progress reaches the
// status line, without windows.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/list_builder.h"

namespace sx {

// "작성": every location of the group goes to the build with its selected flag, so the group list
// still joins the lists of the unselected ones. Nothing selected: the dialog's message instead.
struct RefreshRequest {
  bool ok = false;
  const char* message = nullptr;  // when not ok
  ListBuildJob job;
};
RefreshRequest refreshRequest(const std::vector<std::string>& locations, const std::vector<bool>& selected,
                              bool rebuild, std::string_view groupTitle, std::string_view listFolder);

// The folder the lists are written to: that of the settings file (the executable's folder).
std::string listFolderOf(std::string_view settingsPath);

// The latest status text of a worker, handed to the user interface thread. put() answers true
// when the taker must be told (nothing was waiting), so a fast walk posts one message per text the
// window actually shows instead of flooding its queue.
class TextHandOff {
 public:
  bool put(std::string text);
  std::optional<std::string> take();

 private:
  std::mutex lock_;
  std::string text_;
  bool pending_ = false;
};

}  // namespace sx

namespace sx {

// The status line's text once a build has ended.
std::string buildEndText(const ListBuildSummary& summary);

}  // namespace sx
