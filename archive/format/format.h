// Constants of the version-1 archive format: header, directory records, chunks, and
// the limits that the reader and the writer keep. docs/archive-format.md describes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marrowick::archive {

inline constexpr std::uint32_t HeaderSize = 20;
inline constexpr std::uint32_t Marker = 0x49504148;  // "HAPI"
inline constexpr std::uint32_t Version1 = 0x00010000;
inline constexpr std::uint32_t Version2 = 0x00020000;         // another layout, refused
inline constexpr std::uint32_t SavedGameMarker = 0x4B4E4142;  // "BANK": a saved game, refused

inline constexpr std::uint32_t DirectoryRecordSize = 8;
inline constexpr std::uint32_t EntrySize = 9;
inline constexpr std::uint32_t FileRecordSize = 9;
inline constexpr std::uint8_t KindFile = 0;
inline constexpr std::uint8_t KindDirectory = 1;

// File record Compression, and the chunk method of the same number.
enum class Compression : std::uint8_t { Stored = 0, Lz77 = 1, Zlib = 2 };

inline constexpr std::uint32_t ChunkMarker = 0x48535153;  // "SQSH"
inline constexpr std::uint32_t ChunkHeaderSize = 19;
inline constexpr std::uint8_t ChunkVersion = 2;
inline constexpr std::uint32_t ChunkPlainSize = 65536;  // content block per chunk

// Offsets are 32-bit; keeping archives below 2 GiB keeps them clear of the sign bit.
inline constexpr std::uint64_t MaxArchiveSize = 0x7FFFFFFF;
// The largest file that is read as an archive: all that 32-bit offsets can describe, so
// that an archive written elsewhere beyond 2 GiB still reads.
inline constexpr std::uint64_t MaxArchiveFileSize = 0xFFFFFFFFu;

// Limits that both the reader and the writer keep, so that everything written reads.
inline constexpr std::uint32_t MaxDepth = 64;             // directory levels of a path
inline constexpr std::size_t MaxPathLength = 65535;       // full path, without its NUL
inline constexpr std::uint32_t MaxFileSize = 256u << 20;  // plain content of one file

}  // namespace marrowick::archive
