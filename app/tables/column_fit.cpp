#include "app/tables/column_fit.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/tables/frozen_column_view.h"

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
    if (advance == UnknownAdvance)
      advance = metrics.horizontalAdvance(QChar(static_cast<char16_t>(static_cast<unsigned char>(byte))));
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
    known = {true, caption, MeasureHeader(column, caption, report.Column(column).Computed.has_value())};
  }
  return known.Width;
}

int ColumnFitter::MeasureHeader(int column, const std::string& caption, bool italic) const {
  const QHeaderView& header = *view_.horizontalHeader();
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.section = column;
  option.text = Latin1(caption);
  // Measured in bold, as the header measures its own sections (and in italics for a
  // computed column, as its header shows).
  QFont font = header.font();
  font.setBold(true);
  font.setItalic(italic);
  option.fontMetrics = QFontMetrics(font);
  option.orientation = Qt::Horizontal;
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

void ColumnFitter::SetRowMark(std::function<bool(const ReportRow&)> marked, QString mark) {
  marked_ = std::move(marked);
  mark_ = std::move(mark);
}

class ColumnFitter::WidestCandidates {
 public:
  // Takes a cell into account; its text must outlive this.
  void Add(ColumnFitter& fitter, const std::string& text) {
    if (text.empty()) return;
    // Columns often repeat one value row after row (the archive, a category): the
    // estimate of the cell before is taken again for an equal text.
    const int estimate = previous_ != nullptr && text == *previous_ ? previousEstimate_ : fitter.EstimatedWidth(text);
    previous_ = &text;
    previousEstimate_ = estimate;
    if (count_ == ExactlyMeasured && estimate <= kept_[count_ - 1].first) return;
    std::size_t place = 0;
    while (place < count_ && kept_[place].first >= estimate) ++place;
    const std::size_t last = std::min(count_, ExactlyMeasured - 1);
    for (std::size_t i = last; i > place; --i) kept_[i] = kept_[i - 1];
    kept_[place] = {estimate, &text};
    count_ = std::min(count_ + 1, ExactlyMeasured);
  }

  std::span<const std::pair<int, const std::string*>> Kept() const { return std::span(kept_).first(count_); }

 private:
  std::array<std::pair<int, const std::string*>, ExactlyMeasured> kept_{};
  std::size_t count_ = 0;
  const std::string* previous_ = nullptr;
  int previousEstimate_ = 0;
};

int ColumnFitter::MeasuredWidth(const WidestCandidates& candidates, bool bold, bool withMark, bool italic) const {
  const auto kept = candidates.Kept();
  QFont font = view_.font();
  font.setBold(bold);
  font.setItalic(italic);
  const QString mark = withMark ? mark_ : QString();
  int width = 0;
  for (auto candidate = kept.begin(); candidate != kept.end(); ++candidate) {
    // An equal text measured already measures the same.
    const bool measured = std::any_of(kept.begin(), candidate,
                                      [&](const auto& earlier) { return *earlier.second == *candidate->second; });
    if (!measured) width = std::max(width, CellWidth(mark + Latin1(*candidate->second), font));
  }
  return width;
}

int ColumnFitter::WidestCell(const ReportView& report, int column) {
  RefreshAdvances();
  WidestCandidates candidates;
  // A marked row shows in bold, its first cell after the mark: ranked apart, measured so.
  WidestCandidates marked;
  for (const auto& row : report.Rows()) {
    (IsMarked(*row) ? marked : candidates).Add(*this, row->Text(column));
  }
  const bool italic = report.Column(column).Computed.has_value();
  return std::max(MeasuredWidth(candidates, false, false, italic), MeasuredWidth(marked, true, column == 0, italic));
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

int ColumnFitter::ViewportWidth() const {
  if (heldViewportWidth_) return *heldViewportWidth_;
  return viewportWidth_ ? viewportWidth_() : view_.viewport()->width();
}

template <typename WidthBefore>
int ColumnFitter::FinishWidth(const ReportView& report, int column, int widestCell, WidthBefore widthBefore) {
  const int width = std::max(HeaderWidth(report, column), widestCell);
  const bool last = column == report.ColumnCount() - 1;
  // The columns that stay in sight while the others scroll take at most a third of the
  // table together: one long cell (a description, say) must not crowd the rest out. A
  // text cut short shows whole as the cell's tooltip.
  if (const auto* frozen = dynamic_cast<const FrozenColumnView*>(&view_);
      frozen != nullptr && column < frozen->FrozenCount() && !last) {
    int allowed = ViewportWidth() / 3;
    for (int i = 0; i < column; ++i) allowed -= widthBefore(i);
    // The caption always shows whole.
    return std::min(width, std::max({allowed, MinimumFrozenWidth, HeaderWidth(report, column)}));
  }
  // The column that is last at this moment stretches to the right edge of the view.
  if (last) {
    int others = 0;
    for (int i = 0; i < column; ++i) others += widthBefore(i);
    return std::max(width, ViewportWidth() - others);
  }
  return width;
}

int ColumnFitter::FitWidth(const ReportView& report, int column) {
  const int widest = report.RowCount() > 0 ? WidestCell(report, column) : 0;
  return FinishWidth(report, column, widest, [&report](int i) { return report.ColumnWidth(i); });
}

std::vector<int> ColumnFitter::FitWidths(const ReportView& report) {
  // A viewport width held by EndSample serves this one fit.
  const auto release = qScopeGuard([this] { heldViewportWidth_.reset(); });
  RefreshAdvances();
  const auto columns = static_cast<std::size_t>(report.ColumnCount());
  if (columns == 0) return {};
  // Row by row: each row's cells lie together in memory, so one pass reads every cell
  // once, where a pass per column would fetch every row again for each column.
  std::vector<WidestCandidates> candidates(columns);
  std::vector<WidestCandidates> marked;  // the cells of marked rows, made when there are any
  const std::span<const std::unique_ptr<ReportRow>> rows = report.Rows();
  // Every row, or the sample: rows spread evenly from first to last, so that a table
  // whose long texts gather in one part still widens for some of them.
  const std::size_t measured = sampledRows_ ? std::min(*sampledRows_, rows.size()) : rows.size();
  if (sampledRows_) sampledViewportWidth_ = ViewportWidth();
  for (std::size_t taken = 0; taken < measured; ++taken) {
    const auto& row = measured == rows.size() ? rows[taken] : rows[taken * rows.size() / measured];
    std::vector<WidestCandidates>* into = &candidates;
    if (IsMarked(*row)) {
      if (marked.empty()) marked.resize(columns);
      into = &marked;
    }
    (*into)[0].Add(*this, row->Caption);
    const std::size_t cells = std::min(row->SubItems.size(), columns - 1);
    for (std::size_t i = 0; i < cells; ++i) (*into)[i + 1].Add(*this, row->SubItems[i]);
  }
  std::vector<int> widths(columns);
  for (std::size_t column = 0; column < columns; ++column) {
    const bool italic = report.Column(static_cast<int>(column)).Computed.has_value();
    const int widestMarked = marked.empty() ? 0 : MeasuredWidth(marked[column], true, column == 0, italic);
    const int widest = std::max(MeasuredWidth(candidates[column], false, false, italic), widestMarked);
    widths[column] = FinishWidth(report, static_cast<int>(column), widest,
                                 [&widths](int i) { return widths[static_cast<std::size_t>(i)]; });
  }
  return widths;
}

bool ColumnFitter::EndSample() {
  sampledRows_.reset();
  heldViewportWidth_ = std::exchange(sampledViewportWidth_, std::nullopt);
  return heldViewportWidth_.has_value();
}

}  // namespace marrowick
