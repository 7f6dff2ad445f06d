#include "core/file_extension.h"

#include "core/strings.h"

namespace sx {

std::string_view extensionOf(std::string_view path) {
  size_t name = 0;
  for (size_t i = 0; i < path.size(); i += charLength(path, i))
    if (path[i] == '\\' || path[i] == '/') name = i + 1;
  path.remove_prefix(name);
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

}  // namespace sx
