/*
 * Decodes a whole PCX file held in memory into rows of RGB bytes. ReadHeader checks the fixed
 * header and gives the sizes; ReadPcxImage then cuts the rest into packed data and, for one plane,
 * a palette, and has RunLengthReader fill one line of all planes at a time. The reader carries its
 * position and an unfinished run from call to call, so lines can only be read in order from the
 * top. A failure at any step returns an Error and no picture.
 */
#include "store/picture/pcx_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace marrowick {
namespace {

using archive::Error;
using archive::ErrorKind;

// The fixed header that starts every PCX file.
constexpr std::size_t HeaderSize = 128;
constexpr std::uint8_t Manufacturer = 0x0A;
constexpr std::uint8_t ReadVersion = 5;
constexpr std::uint8_t RunLengthEncoding = 1;
// An 8-bit picture ends in this marker and 256 colours of three bytes.
constexpr std::uint8_t PaletteMarker = 0x0C;
constexpr std::size_t PaletteSize = 1 + 256 * 3;
// One byte with its two top bits set starts a run of up to 63 copies of the next byte.
constexpr std::uint8_t RunMark = 0xC0;
constexpr std::uint8_t RunLengthBits = 0x3F;
constexpr std::uint64_t LongestRun = 63;

std::uint8_t ByteAt(std::string_view file, std::size_t offset) { return static_cast<std::uint8_t>(file[offset]); }

std::uint16_t WordAt(std::string_view file, std::size_t offset) {
  // The low byte comes first: 0x40 then 0x01 gives 0x0140, which is 320.
  return static_cast<std::uint16_t>(ByteAt(file, offset) | (ByteAt(file, offset + 1) << 8));
}

// The text passed in goes on from "the PCX picture", so it has to begin with a verb, as in "is cut
// short".
Error Damaged(const std::string& what) { return {"the PCX picture " + what, ErrorKind::Damaged}; }
Error NotRead(const std::string& what) { return {"the PCX picture " + what, ErrorKind::Other}; }

struct Header {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t Planes = 0;
  std::uint32_t BytesPerLine = 0;  // of each plane
};

archive::Result<Header> ReadHeader(std::string_view file) {
  // This has to come first, because ByteAt and WordAt do not check their offsets; the reads below
  // reach up to byte 67.
  if (file.size() < HeaderSize) {
    return Damaged("is cut short: the file has " + std::to_string(file.size()) + " bytes, fewer than the " +
                   std::to_string(HeaderSize) + " of its header");
  }
  if (ByteAt(file, 0) != Manufacturer) return Error{"the file is not a PCX picture", ErrorKind::Other};
  const std::uint8_t version = ByteAt(file, 1);
  if (version != ReadVersion) {
    return NotRead("is of version " + std::to_string(version) + ", which Marrowick cannot read (it reads version 5)");
  }
  const std::uint8_t encoding = ByteAt(file, 2);
  if (encoding != RunLengthEncoding) {
    return NotRead("is packed by method " + std::to_string(encoding) +
                   ", which Marrowick cannot read (it reads run-length packing, method 1)");
  }
  const std::uint8_t bits = ByteAt(file, 3);
  const std::uint8_t planes = ByteAt(file, 65);
  if (bits != 8 || (planes != 1 && planes != 3)) {
    return NotRead("has " + std::to_string(planes) + " plane" + (planes == 1 ? "" : "s") + " of " +
                   std::to_string(bits) + " bit" + (bits == 1 ? "" : "s") +
                   ", which Marrowick cannot read (it reads 1 plane of 8 bits with a palette, or 3 planes of 8 bits)");
  }
  const std::uint16_t xMin = WordAt(file, 4);
  const std::uint16_t yMin = WordAt(file, 6);
  const std::uint16_t xMax = WordAt(file, 8);
  const std::uint16_t yMax = WordAt(file, 10);
  // Equal edges are valid and mean one pixel. A right edge left of the left one would make the
  // subtraction below negative, and the cast would turn it into a huge width.
  if (xMax < xMin) {
    return Damaged("has no size: its header puts its right edge (" + std::to_string(xMax) +
                   ") left of its left edge (" + std::to_string(xMin) + ")");
  }
  if (yMax < yMin) {
    return Damaged("has no size: its header puts its bottom (" + std::to_string(yMax) + ") above its top (" +
                   std::to_string(yMin) + ")");
  }
  Header header;
  // Both edges belong to the picture, so 0 to 63 is 63 - 0 + 1 = 64 pixels. The widest case, 0 to
  // 65535, gives 65536, which no longer fits 16 bits.
  header.Width = static_cast<std::uint32_t>(xMax - xMin) + 1;
  header.Height = static_cast<std::uint32_t>(yMax - yMin) + 1;
  header.Planes = planes;
  header.BytesPerLine = WordAt(file, 66);
  if (header.Width > MaxPictureSide || header.Height > MaxPictureSide) {
    return NotRead("is " + std::to_string(header.Width) + " by " + std::to_string(header.Height) +
                   " pixels, larger than the " + std::to_string(MaxPictureSide) + " by " +
                   std::to_string(MaxPictureSide) + " that Marrowick reads");
  }
  // Each plane's line holds the row's pixels and may be padded after them.
  if (header.BytesPerLine < header.Width) {
    // The row loops read bytes 0 to Width - 1 of each plane's line, so a shorter line would send
    // them into the next plane or past the buffer.
    return Damaged("is damaged: its header gives " + std::to_string(header.BytesPerLine) +
                   " bytes a line, fewer than its " + std::to_string(header.Width) + " pixels a row");
  }
  return header;
}

// The packed stream, unpacked a line at a time. A run may go on into the next line, as
// some painting programs write it.
class RunLengthReader {
 public:
  // Only a view is kept, so the packed bytes must outlive the reader.
  explicit RunLengthReader(std::string_view packed) : packed_(packed) {}

  // Fills line with the next bytes of the stream; false when the stream ends first.
  bool Read(std::span<std::uint8_t> line) {
    std::size_t filled = 0;
    while (filled < line.size()) {
      // A run left over from the line before is used up before new bytes are read. With 10 bytes
      // of the line still to fill and a run of 20, 10 are written now and 10 wait for the next
      // call.
      if (runLeft_ > 0) {
        const std::size_t count = std::min<std::size_t>(runLeft_, line.size() - filled);
        std::memset(line.data() + filled, runByte_, count);
        filled += count;
        runLeft_ -= count;
        continue;
      }
      if (at_ >= packed_.size()) return false;
      const std::uint8_t byte = ByteAt(packed_, at_++);
      // A byte below 0xC0 stands for itself. A pixel value of 0xC0 or more has to be stored as a
      // run, if need be of one: 0xC1 0xFF is a single 0xFF.
      if ((byte & RunMark) != RunMark) {
        line[filled++] = byte;
        continue;
      }
      // A run mark as the very last byte has no value to repeat, so it counts as the end of the
      // data.
      if (at_ >= packed_.size()) return false;
      runByte_ = ByteAt(packed_, at_++);
      // 0xC5 leaves 5 copies. 0xC0 leaves none: the pair adds nothing, but the position has moved
      // past it, so the loop still comes to an end.
      runLeft_ = byte & RunLengthBits;
    }
    return true;
  }

 private:
  std::string_view packed_;
  std::size_t at_ = 0;
  // Copies of runByte_ still to be written, 0 to 63.
  std::size_t runLeft_ = 0;
  std::uint8_t runByte_ = 0;
};

// The most bytes that packed bytes can unpack to: 63 for each pair, and one for a
// last byte on its own.
std::uint64_t MostUnpackedFrom(std::uint64_t packed) { return packed / 2 * LongestRun + packed % 2; }

}  // namespace

archive::Result<RgbImage> ReadPcxImage(std::string_view file) {
  const archive::Result<Header> read = ReadHeader(file);
  if (!read) return read.error();
  const Header& header = read.value();

  std::string_view packed = file.substr(HeaderSize);
  std::span<const std::uint8_t> palette;
  if (header.Planes == 1) {
    // The size is tested first, so that the subtraction cannot wrap and the palette cannot overlap
    // the header: the smallest file that passes has 128 + 769 = 897 bytes.
    if (file.size() < HeaderSize + PaletteSize || ByteAt(file, file.size() - PaletteSize) != PaletteMarker) {
      return Damaged("has no 256-colour palette at its end (the file may be cut short)");
    }
    // The packed data stops before the marker; otherwise a short stream would go on into the
    // palette and show its bytes as pixels.
    packed = file.substr(HeaderSize, file.size() - HeaderSize - PaletteSize);
    // Past the marker lie 768 bytes, so every 8-bit pixel value has its colour: 255 starts at byte
    // 765 and ends at 767.
    palette =
        std::span(reinterpret_cast<const std::uint8_t*>(file.data() + file.size() - PaletteSize + 1), PaletteSize - 1);
  }

  // Nothing is allocated for pixels that the packed bytes could not fill.
  const std::uint64_t lineBytes = std::uint64_t{header.Planes} * header.BytesPerLine;
  // For 64 lines of 64 bytes, 4096 are needed; 130 packed bytes give at most 65 * 63 = 4095 and
  // are refused. Passing does not prove that the data is complete, so each Read is still checked.
  if (lineBytes * header.Height > MostUnpackedFrom(packed.size())) {
    return Damaged("is cut short: its " + std::to_string(header.Width) + " by " + std::to_string(header.Height) +
                   " pixels need more data than its " + std::to_string(packed.size()) + " packed bytes can hold");
  }

  RgbImage image;
  image.Width = header.Width;
  image.Height = header.Height;
  image.Pixels.resize(std::size_t{header.Width} * header.Height * 3);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
  RunLengthReader reader(packed);
  std::uint8_t* out = image.Pixels.data();
  for (std::uint32_t row = 0; row < header.Height; ++row) {
    if (!reader.Read(line)) {
      return Damaged("is cut short: its data ends in row " + std::to_string(row + 1) + " of " +
                     std::to_string(header.Height));
    }
    if (header.Planes == 1) {
      for (std::uint32_t x = 0; x < header.Width; ++x) {
        const std::uint8_t* colour = palette.data() + std::size_t{line[x]} * 3;
        *out++ = colour[0];
        *out++ = colour[1];
        *out++ = colour[2];
      }
    } else {
      // One line of reds, then of greens, then of blues.
      const std::uint8_t* red = line.data();
      // The step is BytesPerLine, not Width, to skip the padding: at 63 pixels and 64 bytes a
      // line, green starts at byte 64.
      const std::uint8_t* green = red + header.BytesPerLine;
      const std::uint8_t* blue = green + header.BytesPerLine;
      for (std::uint32_t x = 0; x < header.Width; ++x) {
        *out++ = red[x];
        *out++ = green[x];
        *out++ = blue[x];
      }
    }
  }
  return image;
}

}  // namespace marrowick
