#include "catalogue/computed/computed_text.h"

#include <algorithm>
#include <cmath>

#include "catalogue/text/decimal_text.h"

namespace marrowick {

std::string ComputedCellText(std::optional<double> value) {
  if (!value) return {};
  const double size = std::fabs(*value);
  int decimals = 2;
  if (size > 0 && size < 1) {
    // 0.5 has its first digit 1 place after the point, 0.0125 has it 2 places after.
    const int firstDigit = -static_cast<int>(std::floor(std::log10(size)));
    decimals = std::clamp(firstDigit + 2, 2, 15);
  }
  return ShortDecimalText(*value, decimals);
}

}  // namespace marrowick
