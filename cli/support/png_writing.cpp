#include "cli/support/png_writing.h"

#include <png.h>

namespace marrowick::cli {

archive::Result<std::string> PngFileBytes(const RgbImage& image) {
  // libpng's simplified interface keeps its error handling (a longjmp) to itself and
  // says what went wrong in image.message.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.Width;
  png.height = image.Height;
  png.format = PNG_FORMAT_RGB;
  const auto failed = [&png] {
    return archive::Error{std::string("the PNG picture could not be made: ") + png.message};
  };
  // Once to learn the size, once to write.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.Pixels.data(), 0, nullptr) == 0) return failed();
  std::string bytes(size, '\0');
  if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Pixels.data(), 0, nullptr) == 0) return failed();
  bytes.resize(size);
  return bytes;
}

}  // namespace marrowick::cli
