// libFuzzer target: the input bytes as a PCX picture. Reading must end in a picture or
// an error with a message; a picture is never larger than what is read and holds
// exactly three bytes for each of its pixels.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/picture/pcx_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marrowick;
  const archive::Result<RgbImage> image = ReadPcxImage(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image.ok()) {
    if (image.message().empty()) __builtin_trap();
    return 0;
  }
  if (image->Width == 0 || image->Height == 0 || image->Width > MaxPictureSide || image->Height > MaxPictureSide) {
    __builtin_trap();
  }
  if (image->Pixels.size() != std::size_t{image->Width} * image->Height * 3) __builtin_trap();
  return 0;
}
