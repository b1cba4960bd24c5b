/*
 * Groups a number's decimal digits in threes, counted from the right.
 */
#include "store/messages/number_text.h"

namespace marrowick {

std::string GroupedDigits(std::int64_t count) {
  const std::string digits = std::to_string(count);
  const std::size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string grouped(digits, 0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    // For 1990, three digits remain at index 1, so the comma goes before the first 9.
    if (i > first && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace marrowick
