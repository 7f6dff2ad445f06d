// Names on the control and data connections of a session that turned UTF-8 on: the files and
// folders keep their CP949 names; the conversion is at the connection.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sx {

// A client's UTF-8 text in CP949; nothing when it is not UTF-8 or CP949 cannot hold a character.
std::optional<std::string> ftpNameFromUtf8(std::string_view text);
// CP949 text as the client reads it.
std::string ftpNameToUtf8(std::string_view text);

}  // namespace sx
