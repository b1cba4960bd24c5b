// What a rewrite of an archive reads of it, once it holds the archive's lock: the head
// (header and directory block) that the reader walks, a file's content and its content
// hash from its stored data, and the compression that new content gets. Every rewrite
// (archive/write/entry_rewrite.h, archive/write/archive_edit.h) reads the archive so,
// and so does a read of files as the disk holds them now (current_entries.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "archive/format/chunk.h"
#include "archive/format/content_hash.h"
#include "archive/format/format.h"
#include "archive/read/archive_file.h"
#include "archive/read/file_content.h"
#include "archive/read/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

// The archive's header and directory block, as stored: what ArchiveReader needs to
// walk the tree. Shorter when the file ends before the block does, which the reader
// then refuses.
Result<std::vector<std::byte>> ReadArchiveHead(const ArchiveFile& file);

// The archive as a rewrite reads it: the file open, its head, and the reader that walks
// that head, the file's key layer set from the header.
struct ArchiveHead {
  ArchiveFile file;
  std::vector<std::byte> bytes;         // header and directory block, as stored
  std::optional<ArchiveReader> reader;  // walks `bytes`
};
// Opens the archive and reads its head; an error where it cannot be opened or its head
// read or walked. Held through a pointer, so the reader's view of the head stays valid.
Result<std::unique_ptr<ArchiveHead>> OpenArchiveHead(const std::filesystem::path& archivePath);

// The plain content of a file of the archive, decoded from its stored data alone (read
// through the archive file already open, with its key layer off) with decoder.
Result<std::vector<std::byte>> StoredContent(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder);

// The content hash of that content.
Result<ContentHash> StoredContentHash(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder);

// The compression a file of this record gets when it is compressed anew: the method of
// its record, or LZ77 (which every install of the game reads) for an unknown one.
Compression RecompressionOf(const FileRecord& record);

// The compression of the archive's first compressed file, for a file that is added:
// LZ77 when there is none.
Compression AddedFileCompression(const ArchiveReader& reader);

}  // namespace marrowick::archive
