// Pictures written as PNG files, through libpng.
#pragma once

#include <string>

#include "archive/result.h"
#include "store/picture/rgb_image.h"

namespace marrowick::cli {

// The bytes of a PNG file that holds image: 8 bits a colour, no transparency.
archive::Result<std::string> PngFileBytes(const RgbImage& image);

}  // namespace marrowick::cli
