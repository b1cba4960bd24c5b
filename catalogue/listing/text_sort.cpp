#include "catalogue/listing/text_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/format/path.h"
#include "catalogue/text/lines.h"
#include "store/tables/errors.h"

namespace marrowick {

int CompareItems(const ReportRow& first, const ReportRow& second, std::uint16_t column) {
  const std::string& firstText = first.Text(column);
  const std::string& secondText = second.Text(column);
  // Each text must fit a character buffer of CharBufferSize with its terminator.
  if (firstText.size() > CharBufferSize - 1 || secondText.size() > CharBufferSize - 1) throw RangeError();

  // The texts read as if each were followed by zeros: up to and including the second
  // text's terminator. Past the first text's end (only reachable when the second text
  // holds a zero byte) the first text reads as zeros. Equal bytes are skipped without
  // folding, eight at a time while they last, since sorted texts often share a long
  // beginning.
  const auto* const a = reinterpret_cast<const unsigned char*>(firstText.data());
  const auto* const b = reinterpret_cast<const unsigned char*>(secondText.data());
  const std::size_t firstEnd = firstText.size();
  const std::size_t secondEnd = secondText.size();
  const std::size_t common = std::min(firstEnd, secondEnd);
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= common; i += sizeof(std::uint64_t)) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) break;  // the bytes of this word are compared one by one below
  }
  for (; i < common; ++i) {
    if (a[i] == b[i]) continue;
    const int difference = archive::FoldedByteOrder(a[i]) - archive::FoldedByteOrder(b[i]);
    if (difference != 0) return difference;
  }
  // One text ends here; the other continues, or both end at their terminators.
  for (i = common; i <= secondEnd; ++i) {
    const unsigned char x = i < firstEnd ? a[i] : 0;
    const unsigned char y = i < secondEnd ? b[i] : 0;
    if (x == y) continue;
    const int difference = archive::FoldedByteOrder(x) - archive::FoldedByteOrder(y);
    if (difference != 0) return difference;
  }
  return 0;
}

std::uint16_t ColumnIndexOf(const ReportView& view, const ReportColumn& column) {
  for (int i = 0; i < view.ColumnCount(); ++i) {
    if (view.Column(i).Caption == column.Caption) return static_cast<std::uint16_t>(i);
  }
  // Only ever asked for one of the view's own columns; any other is out of range.
  throw RangeError();
}

}  // namespace marrowick
