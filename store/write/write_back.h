// Writing an edited entry back into its archive.
#pragma once

#include "store/tables/unpacked.h"

namespace marrowick {

// Rewrites the archive at entry.ParentFile with entry's bytes in place of the matching
// file and every other entry unchanged: each other file keeps the bytes it is stored as
// (archive/write/entry_rewrite.h), and the edited one keeps its compression. The match is the
// file whose path is entry.UnpackedFile byte for byte, else the files whose path differs
// only in letter case; every match gets the bytes. Returns true when the archive on disk
// now holds the new bytes; false when it was left as it was. Either way, what the user
// must know has been shown through the user interface, each message ending with its
// cause on a line of its own: why the archive was kept, or that it holds files that
// cannot be read and were kept unchanged, and that the archive's other names (hard
// links) keep the old content. The save waits for other writers of the archive and
// replaces whatever the entry holds on disk; SaveEntry (store/write/entry_save.h) is the
// same save with those choices left to the caller and what happened returned.
bool WriteBack(const UnPacked& entry);

}  // namespace marrowick
