#include "app/column_fit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "app/message_text.h"

namespace marrowick {

namespace {

// How many cells with the largest estimated width are measured exactly. The estimate
// sums per-character advances and misses only kerning and shaping, a few pixels at most.
constexpr std::size_t ExactlyMeasured = 4;

}  // namespace

ColumnFitter::ColumnFitter(const QTableView& view) : view_(view) {}

void ColumnFitter::RefreshAdvances() {
  if (advancesValid_ && advancesFont_ == view_.font()) return;
  advancesFont_ = view_.font();
  // Measured on first use: cell texts use only a few of the 256 byte values.
  advances_.fill(UnknownAdvance);
  advancesValid_ = true;
}

int ColumnFitter::MeasureAdvance(unsigned char byte) {
  const int advance = QFontMetrics(advancesFont_).horizontalAdvance(QChar(static_cast<char16_t>(byte)));
  advances_[byte] = advance;
  return advance;
}

int ColumnFitter::HeaderWidth(const ReportView& report, int column) const {
  const QHeaderView& header = *view_.horizontalHeader();
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.section = column;
  option.text = Latin1(report.Column(column).Caption);
  // Measured in bold, as the header measures its own sections.
  QFont font = header.font();
  font.setBold(true);
  option.fontMetrics = QFontMetrics(font);
  option.orientation = Qt::Horizontal;
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

int ColumnFitter::WidestCell(const ReportView& report, int column) {
  RefreshAdvances();
  // Rank every cell by its estimated width, keeping the few widest.
  std::vector<std::pair<int, const std::string*>> widest;
  widest.reserve(ExactlyMeasured + 1);
  for (int row = 0; row < report.RowCount(); ++row) {
    const std::string& text = report.Row(row).Text(column);
    if (text.empty()) continue;
    int estimate = 0;
    for (const char byte : text) {
      const int advance = advances_[static_cast<unsigned char>(byte)];
      estimate += advance != UnknownAdvance ? advance : MeasureAdvance(static_cast<unsigned char>(byte));
    }
    if (widest.size() == ExactlyMeasured && estimate <= widest.back().first) continue;
    const auto place = std::find_if(widest.begin(), widest.end(),
                                    [estimate](const auto& kept) { return kept.first < estimate; });
    widest.insert(place, {estimate, &text});
    if (widest.size() > ExactlyMeasured) widest.pop_back();
  }
  int width = 0;
  for (const auto& candidate : widest) width = std::max(width, CellWidth(*candidate.second));
  return width;
}

int ColumnFitter::CellWidth(const std::string& text) const {
  // What the item delegate asks for the text, as the view's own fit to contents measures.
  QStyleOptionViewItem option;
  option.initFrom(&view_);
  option.font = view_.font();
  option.fontMetrics = QFontMetrics(option.font);
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = Latin1(text);
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = view_.textElideMode();
  const QSize size = view_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view_);
  return size.width() + (view_.showGrid() ? 1 : 0);
}

int ColumnFitter::FitWidth(const ReportView& report, int column) {
  int width = HeaderWidth(report, column);
  if (report.RowCount() > 0) width = std::max(width, WidestCell(report, column));

  // The column that is last at this moment stretches to the right edge of the view.
  if (column == report.ColumnCount() - 1) {
    int others = 0;
    for (int i = 0; i < column; ++i) others += report.ColumnWidth(i);
    width = std::max(width, view_.viewport()->width() - others);
  }
  return width;
}

}  // namespace marrowick
