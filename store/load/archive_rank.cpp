/*
 * Orders archives by kind, then file name, then whole path, and words the reason for that order.
 * Kind and name are cut from the path text alone, without touching the disk. CompareArchiveRanks
 * holds the order and ArchivesByRank sorts with it. RankReason walks the same steps on its own, so
 * a change to one must be made in the other.
 */
#include "store/load/archive_rank.h"

#include <algorithm>

#include "archive/format/path.h"

namespace marrowick {
namespace {

// What follows the last "." of the file name; empty when there is none.
std::string_view ExtensionOf(std::string_view archivePath) {
  const std::string_view name = ArchiveFileName(archivePath);
  // The search covers the file name only, so a dot in a folder name is not taken for an extension;
  // "B.ufo.bak" gives "bak".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The kind as a reason names it: the extension itself for .gp*, which has many.
std::string KindText(std::string_view archivePath) {
  switch (ArchiveKindOf(archivePath)) {
    case ArchiveKind::Gp: return "." + archive::LowerCaseName(ExtensionOf(archivePath));
    case ArchiveKind::Ccx: return ".ccx";
    case ArchiveKind::Ufo: return ".ufo";
    case ArchiveKind::Hpi: return ".hpi";
    case ArchiveKind::Other: break;
  }
  // Empty for Other: RankReason words that case itself for lower, and a higher that truly outranks
  // another kind cannot be Other.
  return {};
}

}  // namespace

ArchiveKind ArchiveKindOf(std::string_view archivePath) {
  const std::string_view extension = ExtensionOf(archivePath);
  if (extension.size() >= 2 && archive::NamesEqual(extension.substr(0, 2), "gp")) return ArchiveKind::Gp;
  if (archive::NamesEqual(extension, "ccx")) return ArchiveKind::Ccx;
  if (archive::NamesEqual(extension, "ufo")) return ArchiveKind::Ufo;
  if (archive::NamesEqual(extension, "hpi")) return ArchiveKind::Hpi;
  return ArchiveKind::Other;
}

std::string_view ArchiveFileName(std::string_view archivePath) {
  const std::size_t folderEnd = archivePath.find_last_of("/\\");
  return folderEnd == std::string_view::npos ? archivePath : archivePath.substr(folderEnd + 1);
}

int CompareArchiveRanks(std::string_view a, std::string_view b) {
  const ArchiveKind kindA = ArchiveKindOf(a);
  const ArchiveKind kindB = ArchiveKindOf(b);
  // Compares enumerator values, so the declaration order of ArchiveKind is the ranking itself.
  if (kindA != kindB) return kindA < kindB ? -1 : 1;
  if (const int names = archive::CompareNamesIgnoringCase(ArchiveFileName(a), ArchiveFileName(b)); names != 0) {
    return names;
  }
  return archive::CompareNamesThenBytes(a, b);
}

LineList ArchivesByRank(LineList archives) {
  // Above 0 puts the higher rank first; equal paths compare as 0, which keeps the strict ordering
  // std::sort requires.
  std::sort(archives.begin(), archives.end(),
            [](const std::string& a, const std::string& b) { return CompareArchiveRanks(a, b) > 0; });
  return archives;
}

// Expects the pair already in rank order: it finds the first step at which the two differ and does
// not check the direction.
std::string RankReason(std::string_view higher, std::string_view lower) {
  if (ArchiveKindOf(higher) != ArchiveKindOf(lower)) {
    const std::string lowerKind = ArchiveKindOf(lower) == ArchiveKind::Other ? "an archive of any other extension"
                                                                             : "a " + KindText(lower) + " archive";
    return "a " + KindText(higher) + " archive ranks above " + lowerKind;
  }
  const std::string_view higherName = ArchiveFileName(higher);
  const std::string_view lowerName = ArchiveFileName(lower);
  if (archive::CompareNamesIgnoringCase(higherName, lowerName) != 0) {
    return std::string(higherName) + " comes after " + std::string(lowerName) + " in name order";
  }
  return std::string(higher) + " comes after " + std::string(lower) + " in path order";
}

}  // namespace marrowick
