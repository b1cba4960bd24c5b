// A unit's build picture: where it lies inside an archive, and the picture itself as
// the game shows it, taken from the archive that the game reads it from.
#pragma once

#include <string>
#include <string_view>

#include "archive/result.h"
#include "store/picture/rgb_image.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// "unitpics\VELSCOUT.PCX" for the unit VELSCOUT (the game finds it whatever the letter
// case of the path inside the archive).
inline std::string UnitPicturePath(std::string_view unitName) { return "unitpics\\" + std::string(unitName) + ".PCX"; }

// A unit's picture and where it came from.
struct UnitPicture {
  RgbImage Image;
  std::string Archive;  // the archive's path, as given
  std::string Path;     // the file's path inside it, as the archive spells it
};

// The picture of unitName among archives (paths of archives, in any order): the file
// UnitPicturePath(unitName), letter case ignored, of the archive that ranks highest
// (store/load/archive_rank.h) of those that hold it, decoded (ReadPcxImage). Every
// archive is opened, so that one that cannot be read is named rather than passed over
// for a copy that the game would not use; only the picture's own file is decoded.
// Errors, each with a message that names the file:
//   - an archive that cannot be opened: OpenFailureText's message, of the open's kind;
//   - no archive holds the picture: NoSuchEntry, "no archive holds unitpics\NAME.PCX";
//   - the picture's file cannot be read, or is no picture that is read: the archive's
//     path, the file's path and why ("my.ufo: unitpics\VELSCOUT.PCX: ...").
archive::Result<UnitPicture> ReadUnitPicture(const LineList& archives, std::string_view unitName);

}  // namespace marrowick
