// Decoding 2,048 unit pictures of 64 by 64 pixels, as many as a mod of 2,048 units
// holds: 8 bits with a palette, as the game's build pictures are, and 24 bits. The goal
// is 100 ms for the 2,048.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "store/picture/pcx_image.h"
#include "tests/support/pcx_writer.h"

namespace marrowick::bench {
namespace {

constexpr int PictureCount = 2048;
constexpr int Side = 64;

// A unit picture as painted: a flat background, runs of a few colours, and noise (the
// unit itself) in the middle, so that it packs as such pictures do.
fixtures::PcxPicture UnitPicture(std::mt19937& random, int planes) {
  fixtures::PcxPicture picture;
  picture.Width = Side;
  picture.Height = Side;
  picture.Planes = planes;
  const auto background = static_cast<std::uint8_t>(random());
  for (int y = 0; y < Side; ++y) {
    std::uint8_t run = background;
    for (int x = 0; x < Side; ++x) {
      const bool middle = x > 12 && x < 52 && y > 10 && y < 56;
      if (middle && random() % 4 != 0) run = static_cast<std::uint8_t>(random());
      for (int plane = 0; plane < planes; ++plane) {
        picture.Pixels.push_back(static_cast<std::uint8_t>(middle ? run + plane * 40 : background));
      }
    }
  }
  for (std::uint8_t& colour : picture.Palette) colour = static_cast<std::uint8_t>(random());
  return picture;
}

const std::vector<std::string>& Pictures(int planes) {
  static std::vector<std::string> pictures[4];
  std::vector<std::string>& made = pictures[planes];
  if (made.empty()) {
    std::mt19937 random(static_cast<unsigned>(planes));
    for (int i = 0; i < PictureCount; ++i) made.push_back(fixtures::PcxFile(UnitPicture(random, planes)));
  }
  return made;
}

void DecodePictures(benchmark::State& state, int planes) {
  const std::vector<std::string>& pictures = Pictures(planes);
  std::int64_t bytes = 0;
  for (const std::string& picture : pictures) bytes += static_cast<std::int64_t>(picture.size());
  for (auto _ : state) {
    for (const std::string& picture : pictures) {
      const archive::Result<RgbImage> image = ReadPcxImage(picture);
      if (!image) state.SkipWithError(image.message().c_str());
      benchmark::DoNotOptimize(image->Pixels.data());
    }
  }
  state.counters["pictures"] = PictureCount;
  state.SetBytesProcessed(state.iterations() * bytes);
}

void DecodePalettedPictures(benchmark::State& state) { DecodePictures(state, 1); }
BENCHMARK(DecodePalettedPictures)->Unit(benchmark::kMillisecond);

void DecodeTrueColourPictures(benchmark::State& state) { DecodePictures(state, 3); }
BENCHMARK(DecodeTrueColourPictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marrowick::bench
