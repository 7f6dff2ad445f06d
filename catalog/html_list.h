// The HTML table of result rows (command 30): a fixed head, then one table row per result row.
#pragma once
#include <string>
#include <vector>

#include "catalog/result_targets.h"
#include "core/html_escape.h"

namespace sx {

// The page text. Cell values come from catalogues of other computers too, so & < > " ' in them
// are written as entities (escapeHtml); the head and the markup stay as they are.
std::string htmlListText(const std::vector<ResultRow>& rows);

// The last folder name of a folder text ("D:\MP3\Artist\" -> "Artist"; a root stays as it is
// without its "\").
std::string lastFolderName(std::string_view folder);

}  // namespace sx
