// The names that a change of an archive may give an entry, checked as the format and
// Marrowick's own extraction require, so that everything added or renamed reads back
// and extracts below its folder: a path of names separated by "\" ("/" stands for it),
// none of them empty, "." or "..", none holding a ":" (a drive or a stream where
// Windows extracts it) or a zero byte, not starting at a root ("\units", "C:\units"),
// within MaxDepth levels and MaxPathLength bytes. Whether two names clash in one
// folder (letter case aside) is for the change itself to tell, since it depends on
// what the folder holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick::archive {

// The path with every "/" turned into "\".
std::string ArchivePathOf(std::string_view path);

// Why path (ArchivePathOf already applied) cannot name a new entry: a phrase that
// names it ("the path \"units\\\" has an empty name"); nothing when it can.
std::optional<std::string> NewEntryPathProblem(std::string_view path);

}  // namespace marrowick::archive
