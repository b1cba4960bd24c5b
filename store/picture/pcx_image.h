// Reading a PCX picture, the format of the game's unit build pictures
// (unitpics\NAME.PCX): version 5, run-length packed, either 8 bits a pixel with the
// 256-colour palette at the end of the file, or 24 bits a pixel as three planes of 8.
//
// A picture comes out of an archive that anyone may have made, so the file is read as
// hostile: every size in its header is checked before it is used, nothing is allocated
// that the file's bytes cannot fill, and a file cut short or damaged gives an error
// whose message says what is wrong, never a crash or a picture of stale memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/result.h"
#include "store/picture/rgb_image.h"

namespace marrowick {

// The widest and tallest picture that is read: a unit picture is 64 by 64 pixels, and
// the largest pictures of the game's interface are well below this.
inline constexpr std::uint32_t MaxPictureSide = 4096;

// The picture that file (the whole PCX file) holds. Errors are of kind Damaged for a
// file that does not hold together (cut short, sizes that contradict each other) and
// Other for a PCX picture of a kind that is not read (another version, other planes).
archive::Result<RgbImage> ReadPcxImage(std::string_view file);

}  // namespace marrowick
