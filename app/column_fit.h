// The column-fit rule on screen: a column becomes as wide as its header text or its
// widest cell text needs, whichever is wider; the column that is last at that moment
// also stretches to the view's right edge.
#pragma once

#include <array>

#include <QFont>

#include "catalogue/report_view.h"

class QTableView;

namespace marrowick {

class ColumnFitter {
 public:
  // Measures with view's fonts and style; view must outlive the fitter.
  explicit ColumnFitter(const QTableView& view);

  // The width in pixels that fits column of report as shown in the view.
  int FitWidth(const ReportView& report, int column);

 private:
  int HeaderWidth(const ReportView& report, int column) const;
  int WidestCell(const ReportView& report, int column);
  int CellWidth(const std::string& text) const;
  void RefreshAdvances();
  int MeasureAdvance(unsigned char byte);

  const QTableView& view_;
  // The advance of each byte's character in the view's font, to rank cells cheaply;
  // only the few widest by that estimate are measured exactly.
  QFont advancesFont_;
  bool advancesValid_ = false;
  static constexpr int UnknownAdvance = -1;
  std::array<int, 256> advances_{};
};

}  // namespace marrowick
