// One table's tab sheet and what its controls do: a group box with the filter line, the
// line's errors and the table (its first columns kept in sight), the table shown through
// a ShownTable, and the table's own keys and clicks: Return and a double-click open the
// current row, a header click sorts, Ctrl+C copies the selected rows, Ctrl+F goes to the
// filter line, Esc empties it and a right-click on a row shows the row menu (row_menu.h). The window
// makes one for each of its tables; what a row's opening, a header's click and the row
// menu's commands do is the window's to say.
#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "app/tables/row_menu.h"
#include "catalogue/listing/report_view.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QTabWidget;
class QTableView;
class QWidget;

namespace marrowick {

class FrozenColumnView;
class ShownTable;

class TableSheet : public QObject {
 public:
  // The object names of the sheet's controls, and the captions of its tab and box.
  struct Names {
    const char* Sheet;
    QString Tab;
    const char* Box;
    QString BoxCaption;
    const char* View;
    const char* Filter;  // nullptr: the sheet has no filter line
    const char* FilterErrors;
  };

  // What the window does for the sheet; each runs inside the window's guard.
  struct Handlers {
    std::function<void()> Open;              // a row was double-clicked, or Return pressed on it
    std::function<void(int)> ColumnClick;    // a header was clicked
    std::function<void()> RowsShownChanged;  // the rows shown changed: the counts follow
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // Adds the sheet to pages. report, when given, is what the table shows (a sheet
  // without one shows a model of the window's own).
  TableSheet(QTabWidget& pages, ReportView* report, const Names& names, Handlers handlers);
  ~TableSheet() override;

  QWidget& Sheet() const { return *sheet_; }
  QGroupBox& Box() const { return *box_; }
  QTableView& View() const;
  FrozenColumnView& Frozen() const { return *view_; }
  QLineEdit* FilterLine() const { return filterLine_; }
  QLabel* FilterErrors() const { return filterErrors_; }
  // The table as shown (its model, filter, widths); nullptr for a sheet without a report.
  ShownTable* Shown() const { return shown_.get(); }

  // The row menu (a right-click on a row, or the menu key): the sheet's own Open and
  // Copy, and what the window's parts add in their places (row_menu.h).
  marrowick::RowMenu& Rows() { return rowMenu_; }
  // Offers action among the definition's commands, after those added before.
  void AddRowAction(QAction* action) { rowMenu_.Add(RowMenuPlace::Definition, action); }
  // The row menu as it shows for row (the row pointed at; nullptr: the chosen rows).
  // Owned by the caller.
  QMenu* BuildRowMenu(QWidget* parent, const ReportRow* row) const { return rowMenu_.Build(parent, row); }

  // Puts the selected rows on the clipboard as tab-separated text under a line of the
  // captions, in the order shown, leaving out the columns the user hid.
  void CopySelectedRows();
  // The filter line: to it, with its text chosen; and emptied (from the line, a second
  // Esc goes back to the table).
  void FocusFilter();
  void ClearFilter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(const std::function<void()>& handler) const;
  // Shows the row menu at where (in the coordinates of view's viewport), when a row is there.
  void ShowRowMenu(QTableView& view, const QPoint& where);

  QWidget* sheet_;
  QGroupBox* box_;
  QLineEdit* filterLine_ = nullptr;
  QLabel* filterErrors_ = nullptr;
  FrozenColumnView* view_;
  std::unique_ptr<ShownTable> shown_;
  Handlers handlers_;
  marrowick::RowMenu rowMenu_;
};

}  // namespace marrowick
