// Writes the archive fuzzer's seed corpus into the folder given as its argument:
// small archives in every compression, with and without the file-level key, with
// empty files and directories, several chunks, and the whole-archive test vector of
// docs/archive-format.md ("Test vectors").
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/write/writer.h"

using namespace marrowick::archive;

namespace {

// Copies the characters into a vector of their own, without a terminating zero.
std::vector<std::byte> Text(const std::string& text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

// Replaces a file already there; binary mode keeps the bytes from line end translation. A file
// that cannot be opened gives false, as the write then fails too.
bool Save(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// Saved byte for byte as vector.hpi, so this seed does not depend on what ArchiveWriter produces.
const unsigned char kVector[] = {
    0x48, 0x41, 0x50, 0x49, 0x00, 0x00, 0x01, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x00, 0x14, 0x00,
    0x00, 0x00, 0xE0, 0xE0, 0xE3, 0xE2, 0xF1, 0xEC, 0xEF, 0xEE, 0xCC, 0xE8, 0xEB, 0xEA, 0xFE, 0xD4, 0xD7, 0xD6,
    0xD0, 0xA5, 0xBD, 0xBB, 0xA9, 0xAF, 0xDF, 0xDF, 0xD9, 0xD8, 0xDB, 0xE9, 0xC5, 0xC4, 0xC7, 0xFA, 0xC1, 0xC0,
    0xC3, 0x87, 0xCD, 0xCC, 0xCF, 0xCE, 0x9D, 0x8D, 0x98, 0x9E, 0x9B, 0xF2, 0xF5, 0xFF, 0xB1, 0xFE, 0xB3, 0xB2,
    0xBD, 0x9F, 0xBF, 0xBE, 0xB9, 0xB9, 0x86, 0xBA, 0xA5, 0xA4, 0xF4, 0xF7, 0xF2, 0xE8, 0xA1, 0xA3, 0xAC, 0x86,
    0xAF, 0xAE, 0xA9, 0x8B, 0xAB, 0xAA, 0x95, 0x1B, 0x87, 0x96, 0x91, 0x90, 0xC8, 0xCB, 0xCD, 0xCD, 0xC9, 0xCB,
    0xC9, 0xCE, 0xA9, 0xD5, 0xE4, 0x89, 0x93, 0x05, 0x4F, 0xA0, 0xAA, 0xDB, 0xAB, 0x02, 0x1E, 0xF6, 0xF9, 0x19,
    0x06, 0x13, 0x34, 0xAC, 0x11, 0x0F, 0x1A, 0xE4, 0x48, 0x96, 0x3B, 0x01, 0x85, 0x33, 0x34, 0x28, 0x29};

}  // namespace

// Exits with 2 on a wrong call and 1 when no seed was saved; a single seed that fails is merely
// left out of the count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  std::string pattern;
  // Each line takes 12 or 13 bytes and the numbers repeat every 97 lines (1,251 bytes), so the
  // text compresses well; the loop ends at 70,004 bytes.
  for (int i = 0; pattern.size() < 70000; ++i) pattern += "\tDamage=" + std::to_string(i % 97) + ";\r\n";

  ArchiveWriter small;
  (void)small.AddFile("units\\VELSCOUT.FBI",
                      Text("[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=310;\r\n}\r\n"));
  (void)small.AddFile("weapons\\VELBEAMS.TDF", Text("[VEL_PULSE]\r\n{\r\n\tRange=380;\r\n\tDamage=42;\r\n}\r\n"));
  (void)small.AddDirectory("download");
  (void)small.AddFile("features\\corpses\\empty.tdf", std::vector<std::byte>{});

  ArchiveWriter chunks;
  (void)chunks.AddFile("big.txt", Text(pattern));
  (void)chunks.AddFile("tail.txt", Text("tail"));

  int written = 0;
  // Counts only what was really written, so the total printed at the end can be lower than the
  // number of calls.
  auto save = [&](const std::string& name, const std::vector<std::byte>& bytes) {
    if (Save(folder / name, bytes)) ++written;
  };
  save("vector.hpi", std::vector<std::byte>(reinterpret_cast<const std::byte*>(kVector),
                                            reinterpret_cast<const std::byte*>(kVector) + sizeof kVector));
  // Indexed by the numeric value of Compression, so the order here must follow the enum's.
  const char* const names[] = {"stored", "lz77", "zlib"};
  // Six small archives and four chunked ones come from these loops; with vector.hpi and empty.hpi
  // that makes 12 seeds at most.
  for (Compression compression : {Compression::Stored, Compression::Lz77, Compression::Zlib}) {
    for (std::uint32_t key : {0u, 0x7Du}) {
      WriteOptions options;
      options.compression = compression;
      options.headerKey = key;
      // Lz77 with key 0x7D gives "lz77-key.hpi". The names must differ for each pair, since Save
      // overwrites.
      const std::string suffix = std::string(names[static_cast<int>(compression)]) + (key ? "-key" : "") + ".hpi";
      if (Result<std::vector<std::byte>> bytes = small.Build(options)) save("small-" + suffix, *bytes);
      // Stored is skipped here, as it would put the whole long text into the seed uncompressed.
      if (compression != Compression::Stored)
        if (Result<std::vector<std::byte>> bytes = chunks.Build(options)) save("chunks-" + suffix, *bytes);
    }
  }
  // An archive without entries, built with the default options.
  if (Result<std::vector<std::byte>> bytes = ArchiveWriter().Build()) save("empty.hpi", *bytes);
  std::printf("%d seed archives in %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
