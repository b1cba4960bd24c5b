#include "catalogue/compare.h"

#include "archive/path.h"
#include "catalogue/lines.h"
#include "store/errors.h"

namespace marrowick {

int CompareItems(const ReportRow& first, const ReportRow& second, std::uint16_t column) {
  const std::string& firstText = first.Text(column);
  const std::string& secondText = second.Text(column);

  // StringToBuffer writes only the text and its terminator, so the buffers need no
  // clearing and only those bytes are ever read.
  CharBuffer firstBuffer;
  CharBuffer secondBuffer;
  StringToBuffer(firstText, firstBuffer);
  StringToBuffer(secondText, secondBuffer);

  // Up to and including the second text's terminator. Past the first text's end (only
  // reachable when the second text holds a zero byte) the first text reads as zeros.
  const std::size_t firstEnd = firstText.size();
  const std::size_t secondEnd = secondText.size();
  for (std::size_t i = 0; i <= secondEnd; ++i) {
    const unsigned char a = i <= firstEnd ? firstBuffer[i] : 0;
    const unsigned char b = secondBuffer[i];
    if (a == b) continue;
    const int difference = archive::FoldedByteOrder(a) - archive::FoldedByteOrder(b);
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
