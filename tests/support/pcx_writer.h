// PCX pictures for tests, benchmarks and fuzz seeds, written byte by byte from pixels
// that the caller gives: version 5, run-length packed, 8 bits a pixel with a palette
// or 24 bits as three planes. Header-only, so that the benchmarks and the fuzz seed
// program use it without the test libraries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marrowick::fixtures {

struct PcxPicture {
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  // 1: Pixels holds a palette index a pixel; 3: three bytes (red, green, blue) a pixel.
  int Planes = 1;
  // Bytes of each plane's line; 0 for the width rounded up to an even number, as the
  // format asks. The bytes after a row's pixels are Padding.
  std::uint16_t BytesPerLine = 0;
  std::uint8_t Padding = 0;
  std::vector<std::uint8_t> Pixels;  // row after row from the top
  std::array<std::uint8_t, 768> Palette{};
  // Runs are at most 63 long and end with their line unless runs may go on into
  // the next line (as some painting programs write them).
  bool RunsCrossLines = false;
};

namespace pcx_writer_detail {

inline void PutWord(std::string& bytes, std::size_t offset, unsigned value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Bytes of value: a run of count (1 to 63) as two bytes, or one byte for a single
// value below 0xC0, which needs no run mark.
inline void PutRun(std::string& packed, std::uint8_t value, std::size_t count) {
  if (count == 1 && value < 0xC0) {
    packed += static_cast<char>(value);
    return;
  }
  packed += static_cast<char>(0xC0 | count);
  packed += static_cast<char>(value);
}

inline void Pack(std::string& packed, const std::vector<std::uint8_t>& plain, std::size_t lineBytes, bool crossLines) {
  std::size_t at = 0;
  while (at < plain.size()) {
    const std::size_t lineEnd = crossLines ? plain.size() : (at / lineBytes + 1) * lineBytes;
    std::size_t count = 1;
    while (at + count < lineEnd && count < 63 && plain[at + count] == plain[at]) ++count;
    PutRun(packed, plain[at], count);
    at += count;
  }
}

}  // namespace pcx_writer_detail

// The whole PCX file of picture.
inline std::string PcxFile(const PcxPicture& picture) {
  using namespace pcx_writer_detail;
  const std::size_t planes = static_cast<std::size_t>(picture.Planes);
  const std::size_t bytesPerLine = picture.BytesPerLine != 0 ? picture.BytesPerLine : (picture.Width + 1u) / 2u * 2u;
  std::string bytes(128, '\0');
  bytes[0] = 0x0A;  // ZSoft
  bytes[1] = 5;     // version
  bytes[2] = 1;     // run-length packed
  bytes[3] = 8;     // bits a pixel in each plane
  PutWord(bytes, 8, picture.Width - 1u);
  PutWord(bytes, 10, picture.Height - 1u);
  PutWord(bytes, 12, 72);
  PutWord(bytes, 14, 72);
  bytes[65] = static_cast<char>(planes);
  PutWord(bytes, 66, static_cast<unsigned>(bytesPerLine));
  PutWord(bytes, 68, 1);  // colour

  // Each row as its planes' lines, one after the other, padded with zeros.
  std::vector<std::uint8_t> plain;
  plain.reserve(picture.Height * planes * bytesPerLine);
  for (std::size_t y = 0; y < picture.Height; ++y) {
    for (std::size_t plane = 0; plane < planes; ++plane) {
      for (std::size_t x = 0; x < bytesPerLine; ++x) {
        plain.push_back(x < picture.Width ? picture.Pixels[(y * picture.Width + x) * planes + plane] : picture.Padding);
      }
    }
  }
  Pack(bytes, plain, planes * bytesPerLine, picture.RunsCrossLines);
  if (picture.Planes == 1) {
    bytes += '\x0C';
    bytes.append(reinterpret_cast<const char*>(picture.Palette.data()), picture.Palette.size());
  }
  return bytes;
}

}  // namespace marrowick::fixtures
