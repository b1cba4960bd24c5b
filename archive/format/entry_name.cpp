/*
 * Normalises separators and checks the path of a new entry; the first rule broken decides the
 * message. The checks look for "\" only, so ArchivePathOf has to run first: a "/" left at the
 * front would pass the root check.
 */
#include "archive/format/entry_name.h"

#include <algorithm>
#include <vector>

#include "archive/format/format.h"
#include "archive/format/path.h"

namespace marrowick::archive {

std::string ArchivePathOf(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '/', ArchiveSeparator);
  return result;
}

std::optional<std::string> NewEntryPathProblem(std::string_view path) {
  const std::string quoted = "\"" + std::string(path) + "\"";
  // Comes before the next check because front() needs a non-empty path.
  if (path.empty()) return std::string("the path is empty");
  if (path.front() == ArchiveSeparator)
    return "the path " + quoted + " starts with \"\\\": a path inside an archive starts at its root without one";
  // This message leaves out the path, which is over 65535 bytes long here.
  if (path.size() > MaxPathLength)
    return "the path is longer than " + std::to_string(MaxPathLength) + " bytes, the most an archive holds";
  if (path.find('\0') != std::string_view::npos) return "the path " + quoted + " holds a zero byte";
  if (path.find(':') != std::string_view::npos)
    return "the path " + quoted + " holds \":\", which Windows reads as a drive or a stream when it is extracted";
  const std::vector<std::string_view> names = SplitArchivePath(path);
  if (names.size() > MaxDepth)
    return "the path " + quoted + " has more than " + std::to_string(MaxDepth) + " levels, the most an archive holds";
  for (const std::string_view name : names) {
    // A separator at the end also leaves an empty name, as in "units\".
    if (name.empty()) return "the path " + quoted + " has an empty name";
    if (name == "." || name == "..") return "the path " + quoted + " has a \"" + std::string(name) + "\" in it";
  }
  return std::nullopt;
}

}  // namespace marrowick::archive
