// The query from the search form: prepared terms, AND/OR words and the match-mode rewrite.
#include <string>

#include "catalog/search.h"
#include "catalog/search_internal.h"
#include "core/strings.h"

namespace sx {

namespace {

// AND/OR: the blank-separated words joined by separator.
std::string joinWords(std::string_view text, char separator) {
  std::string out;
  text = trimmed(text);
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isBlankOrTab(text[i])) {
      out += text[i];
      continue;
    }
    out += separator;
    while (i + 1 < text.size() && isBlankOrTab(text[i + 1])) ++i;
  }
  return out;
}

// Prefix and whole-field modes compare quoted values: each word between "&" and "|" gets an
// opening quote (prefix) or is put between quotes (whole). A leading "!" stays in front of the
// quote, and a term that is exactly "*" or "@" stays special.
std::string rewriteForMode(std::string_view term, int mode) {
  if (mode == kMatchContains) {
    std::string out;
    size_t begin = 0;
    auto word = [&](size_t end) { out.append(trimmed(term.substr(begin, end - begin))); };
    for (size_t i = 0; i < term.size(); i += charLength(term, i)) {
      if (term[i] != '&' && term[i] != '|') continue;
      word(i);
      out += term[i];
      begin = i + 1;
    }
    word(term.size());
    return out;
  }
  std::string_view whole = trimmed(term);
  if (whole == "*" || whole == "@") return std::string(whole);
  std::string out;
  size_t begin = 0;
  auto word = [&](size_t end) {
    std::string_view w = trimmed(term.substr(begin, end - begin));
    if (!w.empty() && w[0] == '!') {
      out += '!';
      w.remove_prefix(1);
    }
    out += '"';
    out.append(w);
    if (mode == kMatchWhole) out += '"';
  };
  for (size_t i = 0; i < term.size(); i += charLength(term, i)) {
    if (term[i] != '&' && term[i] != '|') continue;
    word(i);
    out += term[i];
    begin = i + 1;
  }
  word(term.size());
  return out;
}

int matchMode(int method) {
  int mode = method & kMatchModeMask;
  return mode == kMatchPrefix || mode == kMatchWhole ? mode : kMatchContains;
}

bool holdsWildcard(std::string_view term) {
  for (size_t i = 0; i < term.size(); i += charLength(term, i))
    if (term[i] == '*' || term[i] == '?') return true;
  return false;
}

}  // namespace

// The item search in the prefix and whole-field modes: besides restricting the file-name term to
// the file name, every term is rewritten like a general-search word and compared against its
// field in quotes, so "앞부분일치" finds an artist that begins with the term and "전부일치" one that
// is the term. (Comparing the other fields by plain substring would make the two modes mean
// nothing for them.)
bool buildQuery(const SearchForm& form, int method, Query* out, const char** error, int* focus) {
  Query q;
  q.general = form.general;
  q.method = method;
  int mode = matchMode(method);
  if (form.general) {
    std::string text = form.searchText;
    if (method & kAndWords) text = joinWords(text, '&');
    else if (method & kOrWords) text = joinWords(text, '|');
    std::string prepared;
    appendPrepared(prepared, text, method);
    if (trimmed(prepared).empty()) {
      if (error) *error = kMsgNoSearchText;
      if (focus) *focus = kSearchTextControl;
      return false;
    }
    q.terms.push_back(rewriteForMode(prepared, mode));
  } else {
    bool any = false;
    for (const std::string& item : form.items) {
      std::string prepared;
      appendPrepared(prepared, item, method);
      if (!prepared.empty() && mode != kMatchContains) prepared = rewriteForMode(prepared, mode);
      any = any || !prepared.empty();
      q.terms.push_back(std::move(prepared));
    }
    if (!any) {
      if (error) *error = kMsgNoItemTerm;
      if (focus) *focus = kItemTermControls[kFileNameTerm];
      return false;
    }
  }
  for (const std::string& t : q.terms) q.hasWildcard = q.hasWildcard || holdsWildcard(t);
  if (out) *out = std::move(q);
  return true;
}

}  // namespace sx
