// How the game ranks the archives it reads: when two archives hold a copy of one file or
// one definition, the game uses the copy of the archive that ranks higher.
//
// By kind first, told by the file name's extension with letter case ignored: .gp* (.gp3,
// .gp4 and any other extension that begins with "gp") ranks above .ccx, .ccx above
// .ufo, .ufo above .hpi, and .hpi above every other extension (or none). Between two
// archives of one kind, the one whose file name comes later in letter-case-blind order
// (CompareNamesIgnoringCase of archive/format/path.h) ranks higher. Two archives of the same
// file name in different folders rank by their whole paths in that order, then by
// their bytes, so that two different paths never rank alike and the rank never depends
// on the order in which the archives were opened.
#pragma once

#include <string>
#include <string_view>

#include "store/tables/unpacked.h"

namespace marrowick {

// Lowest first.
enum class ArchiveKind { Other, Hpi, Ufo, Ccx, Gp };

ArchiveKind ArchiveKindOf(std::string_view archivePath);

// The file name of a path: what follows its last "/" or "\".
std::string_view ArchiveFileName(std::string_view archivePath);

// Negative when a ranks below b, positive when it ranks above, 0 only for one path.
int CompareArchiveRanks(std::string_view a, std::string_view b);

// The archives from the highest-ranked, whose copies the game uses, to the lowest.
LineList ArchivesByRank(LineList archives);

// Why higher ranks above lower, in words: "a .ufo archive ranks above a .hpi archive",
// "B.ufo comes after a.ufo in name order", or for one file name in two folders
// "/mods/new/B.ufo comes after /mods/old/B.ufo in path order".
std::string RankReason(std::string_view higher, std::string_view lower);

}  // namespace marrowick
