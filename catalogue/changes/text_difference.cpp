#include "catalogue/changes/text_difference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace marrowick {
namespace {

// Past this many pairs of lines to compare, the middle is taken as changed whole.
constexpr std::size_t MostPairs = std::size_t{4} << 20;

}  // namespace

LineDifference DifferingLines(std::span<const std::string> first, std::span<const std::string> second) {
  LineDifference difference{std::vector<bool>(first.size(), false), std::vector<bool>(second.size(), false)};
  // Equal lines at the start and at the end match as they stand.
  std::size_t head = 0;
  while (head < first.size() && head < second.size() && first[head] == second[head]) ++head;
  std::size_t tail = 0;
  while (tail < first.size() - head && tail < second.size() - head &&
         first[first.size() - 1 - tail] == second[second.size() - 1 - tail])
    ++tail;
  const std::span<const std::string> a = first.subspan(head, first.size() - head - tail);
  const std::span<const std::string> b = second.subspan(head, second.size() - head - tail);
  const auto markAll = [&] {
    std::fill(difference.First.begin() + static_cast<std::ptrdiff_t>(head),
              difference.First.begin() + static_cast<std::ptrdiff_t>(head + a.size()), true);
    std::fill(difference.Second.begin() + static_cast<std::ptrdiff_t>(head),
              difference.Second.begin() + static_cast<std::ptrdiff_t>(head + b.size()), true);
  };
  if (a.empty() || b.empty() || a.size() * b.size() > MostPairs) {
    markAll();
    return difference;
  }
  // The longest common run of the middles: length[i][j] for a[i..] and b[j..].
  const std::size_t width = b.size() + 1;
  std::vector<std::uint32_t> length((a.size() + 1) * width, 0);
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      length[i * width + j] = a[i] == b[j] ? length[(i + 1) * width + j + 1] + 1
                                           : std::max(length[(i + 1) * width + j], length[i * width + j + 1]);
    }
  }
  markAll();
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] == b[j]) {
      difference.First[head + i++] = false;
      difference.Second[head + j++] = false;
    } else if (length[(i + 1) * width + j] >= length[i * width + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return difference;
}

}  // namespace marrowick
