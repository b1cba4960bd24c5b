// A picture as plain pixels: what a picture decoder in the core gives, for the window
// to show and the command line to write out.
#pragma once

#include <cstdint>
#include <vector>

namespace marrowick {

struct RgbImage {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  // Width × Height pixels of three bytes each (red, green, blue), row after row from
  // the top, each row from the left; no padding between rows.
  std::vector<std::uint8_t> Pixels;
};

}  // namespace marrowick
