// The column-fit rule on screen: a column becomes as wide as its header text or its
// widest cell text needs, whichever is wider; the column that is last at that moment
// also stretches to the view's right edge.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFont>

#include "catalogue/listing/report_view.h"

class QTableView;

namespace marrowick {

class ColumnFitter {
 public:
  // Measures with view's fonts and style; view must outlive the fitter.
  explicit ColumnFitter(const QTableView& view);

  // The width in pixels that fits column of report as shown in the view.
  int FitWidth(const ReportView& report, int column);
  // The widths of every column, as FitWidth gives them one column after another, from
  // one pass over the rows.
  std::vector<int> FitWidths(const ReportView& report);

  // Rows for which marked is true show in bold, their first cell after mark (the table
  // model's marks of changed definitions): the fit measures them so.
  void SetRowMark(std::function<bool(const ReportRow&)> marked, QString mark);
  // The width of the view's viewport as it shows or will show. A table on a tab behind
  // others keeps the size it had when built until its tab comes to the front; width
  // gives the size it will have then. Without it, the viewport's own width.
  void SetViewportWidth(std::function<int()> width) { viewportWidth_ = std::move(width); }

  // While on, FitWidths measures only an even sample of at most rows rows (all of them
  // when there are no more): a quick fit for the first paint of a long table, to be
  // followed by a fit of all rows once it shows.
  void SampleRows(std::size_t rows) { sampledRows_ = rows; }
  // Ends the sample. The next FitWidths measures all rows and gives exactly the widths
  // it would have given in the sampled fit's place: its last column stretches to the
  // viewport width that fit saw, not to the one the first paint laid out since.
  // False when no fit was sampled: there is nothing to fit again.
  bool EndSample();

 private:
  // The cells with the largest estimated widths of one column, widest first.
  class WidestCandidates;

  // The fitted width of column, whose widest cell measures widestCell, when the
  // columns before it are widthBefore(i) wide.
  template <typename WidthBefore>
  int FinishWidth(const ReportView& report, int column, int widestCell, WidthBefore widthBefore);
  int HeaderWidth(const ReportView& report, int column);
  int MeasureHeader(int column, const std::string& caption, bool italic) const;
  int WidestCell(const ReportView& report, int column);
  // The widest of the candidates as shown: plain, or in bold (and after the mark).
  // A computed column's cells show in italics, and are measured so.
  int MeasuredWidth(const WidestCandidates& candidates, bool bold = false, bool withMark = false,
                    bool italic = false) const;
  int CellWidth(const QString& text, const QFont& font) const;
  bool IsMarked(const ReportRow& row) const { return marked_ && marked_(row); }
  void RefreshAdvances();
  int EstimatedWidth(const std::string& text);
  int ViewportWidth() const;

  const QTableView& view_;
  // The advance of each byte's character in the view's font, to rank cells cheaply;
  // only the few widest by that estimate are measured exactly.
  QFont advancesFont_;
  bool advancesValid_ = false;
  static constexpr int UnknownAdvance = -1;
  std::array<int, 256> advances_{};
  // Each column's header width as last measured, in headerFont_, with the caption it
  // was measured for; a fit of every column after each listing then measures a
  // header again only when its caption or the font changed.
  struct MeasuredHeader {
    bool Measured = false;
    std::string Caption;
    int Width = 0;
  };
  QFont headerFont_;
  std::vector<MeasuredHeader> headerWidths_;
  std::function<bool(const ReportRow&)> marked_;
  QString mark_;
  std::function<int()> viewportWidth_;
  std::optional<std::size_t> sampledRows_;
  // The viewport width of the last sampled fit, held while its full fit follows.
  std::optional<int> sampledViewportWidth_;
  std::optional<int> heldViewportWidth_;
};

}  // namespace marrowick
