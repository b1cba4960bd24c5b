/*
 * Splits paths into views that stay valid only while the caller's text does, and folds names byte
 * by byte for keys and hashes.
 */
#include "archive/format/path.h"

namespace marrowick::archive {

std::vector<std::string_view> SplitArchivePath(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty()) return parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = path.find(ArchiveSeparator, begin);
    if (end == std::string_view::npos) {
      parts.push_back(path.substr(begin));
      return parts;
    }
    parts.push_back(path.substr(begin, end - begin));
    // After a trailing separator begin equals path.size(), which substr still accepts, so "a\"
    // gives "a" and "".
    begin = end + 1;
  }
}

std::string LowerCaseName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

std::uint64_t FoldedNameHash(std::string_view name, std::uint64_t seed) {
  std::uint64_t h = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (char c : name) {
    // Without the unsigned cast, bytes from 0x80 up could sign-extend into the high bits of h.
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace marrowick::archive
