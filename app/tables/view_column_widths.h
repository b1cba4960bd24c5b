// A data view's column widths on screen. Every column shows the width the fit rule
// gave its report view, except a column whose width the user set by dragging its
// header's edge: that one keeps the user's width over every later fit, and the user's
// widths can be read and given back by column caption, to be remembered between runs.
#pragma once

#include <map>

#include <QMap>
#include <QString>

class QTableView;

namespace marrowick {

class ReportTableModel;

class ViewColumnWidths {
 public:
  // Follows the model's column changes and the header's resizes for as long as the
  // view lives; view and model must outlive this object. The view shows model, or a
  // proxy of it that keeps its columns, already.
  ViewColumnWidths(QTableView& view, ReportTableModel& model);

  QTableView& View() const { return view_; }

  // The widths the user set, by column caption (and those taken for columns that are
  // not there yet).
  QMap<QString, int> UserWidths() const;
  // Takes widths by column caption as if the user had set them, also for columns that
  // come later (a key column added after a load); widths out of reason are left out.
  void SetUserWidths(const QMap<QString, int>& widths);
  // Hides or shows a column; a column shown again has the width it had.
  void SetHidden(int column, bool hidden);

 private:
  // Shows the widths of columns first to last.
  void Apply(int first, int last);
  void Resized(int column, int width);

  QTableView& view_;
  ReportTableModel& model_;
  // Takes the width kept for the caption of each column from first to last on that
  // has none set.
  void TakeKeptWidths(int first, int last);

  std::map<int, int> userWidths_;  // by column
  QMap<QString, int> kept_;        // given by caption, for columns not there when given
  bool applying_ = false;          // the window itself is setting widths
};

}  // namespace marrowick
