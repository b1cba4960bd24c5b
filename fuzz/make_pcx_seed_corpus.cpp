// Writes the PCX fuzzer's seed corpus into the folder given: small pictures of each
// kind that the reader takes (8 bits with a palette, 24 bits), with runs, runs that go
// on into the next line, odd widths and padded lines.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/pcx_writer.h"

namespace {

using marrowick::fixtures::PcxFile;
using marrowick::fixtures::PcxPicture;

bool Save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// A picture of width by height whose pixels repeat in stripes of stripe pixels.
PcxPicture Striped(std::uint16_t width, std::uint16_t height, int planes, int stripe) {
  PcxPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Planes = planes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int plane = 0; plane < planes; ++plane) {
        picture.Pixels.push_back(static_cast<std::uint8_t>((x / stripe + y + plane * 85) * 37));
      }
    }
  }
  for (int i = 0; i < 768; ++i) picture.Palette[i] = static_cast<std::uint8_t>(i * 11);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  int written = 0;
  auto save = [&](const std::string& name, const PcxPicture& picture) {
    if (Save(folder / name, PcxFile(picture))) ++written;
  };
  save("unit-64x64.pcx", Striped(64, 64, 1, 8));
  save("one-pixel.pcx", Striped(1, 1, 1, 1));
  save("odd-width.pcx", Striped(7, 5, 1, 2));
  PcxPicture padded = Striped(5, 3, 1, 1);
  padded.BytesPerLine = 10;
  padded.Padding = 0xC3;
  save("padded-lines.pcx", padded);
  PcxPicture crossing = Striped(6, 4, 1, 64);
  crossing.RunsCrossLines = true;
  save("runs-across-lines.pcx", crossing);
  save("true-colour.pcx", Striped(9, 6, 3, 3));
  std::printf("%d picture seeds in %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
