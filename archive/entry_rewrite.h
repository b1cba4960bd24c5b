// Rewriting one file of an archive on disk: the archive is read once, and a new one is
// written in its place with every directory and file in the same order, where each
// file that does not change keeps the bytes it is stored as (the same chunks, the same
// compression), copied without being decoded, and only the new content is compressed,
// with the method of the file it replaces. The new archive has no key layer (HeaderKey
// 0). There is no limit on the number of entries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

// What to do when no file of the archive has the path.
enum class MissingEntry {
  Refuse,  // leave the archive as it is
  Add,     // add the file at the end of its folder, creating the folders it needs
};

enum class RewriteOutcome {
  Written,      // the archive on disk holds the new content
  NotOpened,    // the archive could not be read or is no archive
  NoSuchEntry,  // no file has the path, and none was to be added
  CannotCarry,  // a file's data does not lie inside the archive, so it could not be kept
  CannotAdd,    // the path cannot be added (a folder of that name, a file on the way)
  NotWritten,   // the new archive could not be built or written
};

// A file kept as it was stored although its chunks cannot be decoded.
struct DamagedEntry {
  std::string path;
  Error cause;
};

struct RewriteReport {
  RewriteOutcome outcome = RewriteOutcome::NotWritten;
  Error cause;                           // why, for every outcome but Written
  std::string causePath;                 // the file a CannotCarry outcome is about
  std::vector<std::string> replaced;     // full paths of the files given the new content
  std::string added;                     // the path added, when MissingEntry::Add added one
  std::vector<DamagedEntry> keptDamaged; // files carried over unchanged that cannot be read

  bool written() const { return outcome == RewriteOutcome::Written; }
};

// Gives the file `entryPath` of the archive at `archivePath` the bytes `content`. The
// path ("\" between levels) matches the files whose full path is the same byte for
// byte; when none is, those whose path differs only in ASCII letter case. Every match
// gets the content. Nothing is written unless the new archive is complete: on every
// outcome but Written the archive on disk stays as it was. `threads` compresses the new
// content (0: one per core).
RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, MissingEntry missing = MissingEntry::Refuse,
                           unsigned threads = 0);

}  // namespace marrowick::archive
