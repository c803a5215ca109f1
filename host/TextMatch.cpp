/*
 * Compares names with ASCII letter case ignored, and finds candidate names close to a typed one,
 * for error messages. Candidates are ranked by Levenshtein distance on lowered copies, and a
 * candidate that contains the name or is contained in it also counts. JoinedList then puts the
 * found names into one comma-separated line.
 */
#include "host/TextMatch.h"

#include <algorithm>
#include <numeric>

namespace thudhost {

namespace {

char Lower(char c) {
  // Only A to Z are lowered; every other byte, including non-ASCII ones, passes unchanged.
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// Levenshtein distance: insertions, deletions and substitutions count one.
size_t EditDistance(const std::string& a, const std::string& b) {
  // Keeps one row of the distance table: row[j] is the distance from the first i letters of a to
  // the first j of b, and diagonal holds the previous row's row[j-1]. Example: "saw" to "sew"
  // gives 1.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t(0));
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

} // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::vector<std::string> CloseMatches(std::string_view wanted,
                                      const std::vector<std::string>& candidates, size_t limit) {
  constexpr size_t kShortestPart = 3;
  const std::string w = Lowered(wanted);
  // One edit per three letters, at least one: "sawtooth" (8 letters) allows 2 edits, and "sw"
  // allows 1.
  const size_t allowed = std::max<size_t>(1, w.size() / 3);
  struct Match {
    size_t distance;
    size_t order;
  };
  std::vector<Match> matches;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string c = Lowered(candidates[i]);
    // An empty candidate is never offered.
    if (c.empty()) continue;
    const size_t distance = EditDistance(w, c);
    const bool part = (w.size() >= kShortestPart && c.find(w) != std::string::npos) ||
                      (c.size() >= kShortestPart && w.find(c) != std::string::npos);
    if (distance <= allowed || part) matches.push_back({distance, i});
  }
  // The stable sort keeps the candidates' own order among equal distances.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Match& a, const Match& b) { return a.distance < b.distance; });
  std::vector<std::string> out;
  for (const Match& m : matches) {
    if (out.size() == limit) break;
    // Duplicates are compared as the original spellings, so limit counts distinct names.
    if (std::find(out.begin(), out.end(), candidates[m.order]) == out.end())
      out.push_back(candidates[m.order]);
  }
  return out;
}

std::string JoinedList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items)
    text += (text.empty() ? "" : ", ") + item;
  return text;
}

} // namespace thudhost
