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

#include "app/frozen_column_view.h"
#include "app/message_text.h"

namespace marrowick {

namespace {

// How many cells with the largest estimated width are measured exactly. The estimate
// sums per-character advances and misses only kerning and shaping, a few pixels at most.
constexpr std::size_t ExactlyMeasured = 4;

// The least a column that stays in sight is given, however narrow the table.
constexpr int MinimumFrozenWidth = 40;

}  // namespace

ColumnFitter::ColumnFitter(const QTableView& view) : view_(view) {}

void ColumnFitter::RefreshAdvances() {
  if (advancesValid_ && advancesFont_ == view_.font()) return;
  advancesFont_ = view_.font();
  // Measured on first use: cell texts use only a few of the 256 byte values.
  advances_.fill(UnknownAdvance);
  advancesValid_ = true;
}

int ColumnFitter::EstimatedWidth(const std::string& text) {
  // Summed without a branch per byte; a byte not measured yet (UnknownAdvance) makes
  // the sum's check value negative, and the text is summed again once it is measured.
  int estimate = 0;
  int unknown = 0;
  for (const char byte : text) {
    const int advance = advances_[static_cast<unsigned char>(byte)];
    estimate += advance;
    unknown |= advance;
  }
  if (unknown >= 0) return estimate;
  estimate = 0;
  const QFontMetrics metrics(advancesFont_);
  for (const char byte : text) {
    int& advance = advances_[static_cast<unsigned char>(byte)];
    if (advance == UnknownAdvance) advance = metrics.horizontalAdvance(QChar(static_cast<char16_t>(static_cast<unsigned char>(byte))));
    estimate += advance;
  }
  return estimate;
}

int ColumnFitter::HeaderWidth(const ReportView& report, int column) {
  const QFont font = view_.horizontalHeader()->font();
  if (font != headerFont_) {
    headerFont_ = font;
    headerWidths_.clear();
  }
  const std::string& caption = report.Column(column).Caption;
  const auto place = static_cast<std::size_t>(column);
  if (headerWidths_.size() <= place) headerWidths_.resize(place + 1);
  MeasuredHeader& known = headerWidths_[place];
  if (!known.Measured || known.Caption != caption) {
    known = {true, caption, MeasureHeader(column, caption)};
  }
  return known.Width;
}

int ColumnFitter::MeasureHeader(int column, const std::string& caption) const {
  const QHeaderView& header = *view_.horizontalHeader();
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.section = column;
  option.text = Latin1(caption);
  // Measured in bold, as the header measures its own sections.
  QFont font = header.font();
  font.setBold(true);
  option.fontMetrics = QFontMetrics(font);
  option.orientation = Qt::Horizontal;
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

void ColumnFitter::SetRowMark(std::function<bool(const ReportRow&)> marked, QString mark) {
  marked_ = std::move(marked);
  mark_ = std::move(mark);
}

int ColumnFitter::WidestCell(const ReportView& report, int column) {
  RefreshAdvances();
  const bool marks = column == 0 && marked_;
  // Rank every cell by its estimated width, keeping the few widest.
  std::vector<std::pair<int, const std::string*>> widest;
  widest.reserve(ExactlyMeasured + 1);
  // Columns often repeat one value row after row (the archive, a category): the
  // estimate of the cell before is taken again for an equal text.
  const std::string* previous = nullptr;
  int previousEstimate = 0;
  for (const auto& row : report.Rows()) {
    const std::string& text = row->Text(column);
    if (text.empty() || (marks && marked_(*row))) continue;
    const int estimate = previous != nullptr && text == *previous ? previousEstimate : EstimatedWidth(text);
    previous = &text;
    previousEstimate = estimate;
    if (widest.size() == ExactlyMeasured && estimate <= widest.back().first) continue;
    const auto place = std::find_if(widest.begin(), widest.end(),
                                    [estimate](const auto& kept) { return kept.first < estimate; });
    widest.insert(place, {estimate, &text});
    if (widest.size() > ExactlyMeasured) widest.pop_back();
  }
  int width = 0;
  for (auto candidate = widest.begin(); candidate != widest.end(); ++candidate) {
    // An equal text measured already measures the same.
    const bool measured = std::any_of(widest.begin(), candidate,
                                      [&](const auto& earlier) { return *earlier.second == *candidate->second; });
    if (!measured) width = std::max(width, CellWidth(Latin1(*candidate->second), view_.font()));
  }
  return marks ? std::max(width, WidestMarkedCell(report)) : width;
}

int ColumnFitter::WidestMarkedCell(const ReportView& report) {
  // The few marked cells widest in the plain font, measured as shown: in bold, after
  // the mark.
  std::vector<std::pair<int, const ReportRow*>> widest;
  for (const auto& row : report.Rows()) {
    if (!marked_(*row)) continue;
    const int estimate = EstimatedWidth(row->Text(0));
    if (widest.size() == ExactlyMeasured && estimate <= widest.back().first) continue;
    const auto place = std::find_if(widest.begin(), widest.end(),
                                    [estimate](const auto& kept) { return kept.first < estimate; });
    widest.insert(place, {estimate, row.get()});
    if (widest.size() > ExactlyMeasured) widest.pop_back();
  }
  QFont bold = view_.font();
  bold.setBold(true);
  int width = 0;
  for (const auto& kept : widest) width = std::max(width, CellWidth(mark_ + Latin1(kept.second->Text(0)), bold));
  return width;
}

int ColumnFitter::CellWidth(const QString& text, const QFont& font) const {
  // What the item delegate asks for the text, as the view's own fit to contents measures.
  QStyleOptionViewItem option;
  option.initFrom(&view_);
  option.font = font;
  option.fontMetrics = QFontMetrics(option.font);
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = text;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = view_.textElideMode();
  const QSize size = view_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view_);
  return size.width() + (view_.showGrid() ? 1 : 0);
}

int ColumnFitter::FitWidth(const ReportView& report, int column) {
  int width = HeaderWidth(report, column);
  if (report.RowCount() > 0) width = std::max(width, WidestCell(report, column));

  // The columns that stay in sight while the others scroll take at most a third of the
  // table together: one long cell (a description, say) must not crowd the rest out. A
  // text cut short shows whole as the cell's tooltip.
  if (const auto* frozen = dynamic_cast<const FrozenColumnView*>(&view_);
      frozen != nullptr && column < frozen->FrozenCount() && column != report.ColumnCount() - 1) {
    int allowed = view_.viewport()->width() / 3;
    for (int i = 0; i < column; ++i) allowed -= report.ColumnWidth(i);
    // The caption always shows whole.
    width = std::min(width, std::max({allowed, MinimumFrozenWidth, HeaderWidth(report, column)}));
  }

  // The column that is last at this moment stretches to the right edge of the view.
  if (column == report.ColumnCount() - 1) {
    int others = 0;
    for (int i = 0; i < column; ++i) others += report.ColumnWidth(i);
    width = std::max(width, view_.viewport()->width() - others);
  }
  return width;
}

}  // namespace marrowick
