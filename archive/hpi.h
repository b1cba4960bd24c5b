// The twelve archive operations that the rest of Marrowick uses to read, enumerate,
// extract and write the game's packed archives. Handles are non-zero 32-bit values;
// 0 always means failure, and LastHpiError (archive/hpi_state.h) then tells why. Every
// operation checks its handle: a handle that is 0, already closed or of the wrong kind
// makes it fail, never crash.
#pragma once

#include <cstdint>

namespace hpi {

// Size of the name buffer that HPIDir and HPIGetFiles fill; they never write past it.
inline constexpr std::int32_t NameBufferSize = 65536;

// Kind flag written by the enumerations.
inline constexpr std::int32_t KindFile = 0;
inline constexpr std::int32_t KindDirectory = 1;

// Compression argument of HPIPackArchive.
inline constexpr std::int32_t CompressStored = 0;
inline constexpr std::int32_t CompressLz77 = 1;
inline constexpr std::int32_t CompressZlib = 2;

std::uint32_t HPIOpen(const char* archivePath);
std::int32_t HPIClose(std::uint32_t archive);
std::int32_t HPIDir(std::uint32_t archive, std::int32_t cursor, const char* directory, char* name, std::int32_t* kind,
                    std::int32_t* size);
std::int32_t HPIGetFiles(std::uint32_t archive, std::int32_t cursor, char* name, std::int32_t* kind,
                         std::int32_t* size);
std::uint32_t HPIOpenFile(std::uint32_t archive, const char* path);
std::int32_t HPIGet(void* destination, std::uint32_t file, std::int32_t offset, std::int32_t count);
std::int32_t HPICloseFile(std::uint32_t file);
std::int32_t HPIExtractFile(std::uint32_t archive, const char* path, const char* destination);
std::uint32_t HPICreate(const char* archivePath, std::int32_t callback);
std::int32_t HPICreateDirectory(std::uint32_t pack, const char* directory);
std::int32_t HPIAddFileFromMemory(std::uint32_t pack, const char* path, const void* data, std::int32_t size);
std::int32_t HPIPackArchive(std::uint32_t pack, std::int32_t compress);

}  // namespace hpi
