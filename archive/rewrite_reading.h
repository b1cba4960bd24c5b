// What a rewrite of an archive reads of it, once it holds the archive's lock: the head
// (header and directory block) that the reader walks, the content hash of a file from
// its stored data, and the compression that new content gets. Every rewrite
// (archive/entry_rewrite.h, archive/archive_edit.h) reads the archive so.
#pragma once

#include <cstddef>
#include <vector>

#include "archive/archive_file.h"
#include "archive/chunk.h"
#include "archive/content_hash.h"
#include "archive/file_content.h"
#include "archive/format.h"
#include "archive/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

// The archive's header and directory block, as stored: what ArchiveReader needs to
// walk the tree. Shorter when the file ends before the block does, which the reader
// then refuses.
Result<std::vector<std::byte>> ReadArchiveHead(const ArchiveFile& file);

// The content hash of a file of the archive, decoded from its stored data (read through
// the archive file already open, with its key layer off) with decoder.
Result<ContentHash> StoredContentHash(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder);

// The compression a file of this record gets when it is compressed anew: the method of
// its record, or LZ77 (which every install of the game reads) for an unknown one.
Compression RecompressionOf(const FileRecord& record);

// The compression of the archive's first compressed file, for a file that is added:
// LZ77 when there is none.
Compression AddedFileCompression(const ArchiveReader& reader);

}  // namespace marrowick::archive
