// Where a unit's build picture lies inside an archive.
#pragma once

#include <string>
#include <string_view>

namespace marrowick {

// "unitpics\VELSCOUT.PCX" for the unit VELSCOUT (the game finds it whatever the letter
// case of the path inside the archive).
inline std::string UnitPicturePath(std::string_view unitName) {
  return "unitpics\\" + std::string(unitName) + ".PCX";
}

}  // namespace marrowick
