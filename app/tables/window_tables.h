// The window's tables: the tab sheets of the four listings, the Problems tab and the
// (never shown) sounds sheet, in the tab order users know, with what belongs to all of
// them: which table is in front, File > Export table..., the sort marks in the headers,
// the Problems tab's count and list, the list tabs hidden while the Edit Page shows,
// and the edited row chosen again afterwards. What opening a row or clicking a header
// does is the window's to say.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "app/dialogs/command_table.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QTabWidget;
class QTableView;
class QWidget;

namespace marrowick {

class ColumnFitter;
class ProblemListing;
class ReportTableModel;
class ShownTable;
class TableSheet;
class WindowDialogs;

class WindowTables : public QObject {
  Q_OBJECT

 public:
  // What the window does for the sheets; each runs inside the window's guard.
  struct Handlers {
    std::function<void(ListingKind)> Open;              // a listing's row was double-clicked, or Return pressed on it
    std::function<void(ListingKind, int)> ColumnClick;  // a listing's header was clicked
    std::function<void()> OpenProblem;                  // the same on the Problems tab
    std::function<void(int)> ProblemColumnClick;
    std::function<void()> RowsShownChanged;  // a filter changed the rows shown: the counts follow
  };

  // Adds the sheets to pages, the Weapons sheet in front. Everything given must outlive
  // the tables; messages go to window.
  WindowTables(QTabWidget& pages, Workspace& workspace, ProblemListing& problems, WindowDialogs& dialogs,
               QWidget& window, const Handlers& handlers, Guard guard);
  ~WindowTables() override;

  TableSheet& SheetOf(ListingKind kind) const { return *sheets_[static_cast<std::size_t>(kind)]; }
  TableSheet& ProblemSheet() const { return *sheets_[ProblemSheetIndex]; }
  ShownTable& TableOf(ListingKind kind) const;
  // What a table of the window shows; nullptr for a view without a report.
  ShownTable* TableOf(const QTableView* view) const;
  // The table of the sheet in front (nullptr on the Edit Page).
  ShownTable* CurrentTable() const;
  // The listing whose sheet is in front, if one is.
  std::optional<ListingKind> ListingInFront() const;
  // The models of the four listings, for one bulk change of them all.
  std::vector<ReportTableModel*> ListingModels() const;
  // The tables whose looks the window remembers: the four listings' and the Problems tab's.
  std::vector<ShownTable*> RememberedTables() const;

  // File > Export table...: the table in front as a CSV file.
  QAction* ExportTable1 = nullptr;

  // Each table measures its fitted column widths on screen; a listing's fit makes room
  // for the mark of the rows for which marked holds.
  void FitColumnsOnScreen(const std::function<bool(const ReportRow&)>& marked);
  // The listing's table fits its columns from a sample of its rows until
  // FitAfterFirstPaint: for the first paint of a table that an open fills.
  void FitFromSample(ListingKind kind);
  // The sample ends, and the listing's columns take the widths that a fit of all its
  // rows gave in the sampled fit's place (nothing happens without a sample).
  void FitAfterFirstPaint(ListingKind kind);
  // The width of table index's view (in the order of RememberedTables) as it shows, or
  // will show when its tab is in front.
  int ViewportWidth(std::size_t index) const;

  // The list tabs shown again (the Edit Page is left) or hidden (it is opened).
  void ShowListSheets(bool shown);
  // Chooses the row of entry's section in view again, once the Edit Page is left.
  void SelectEditedRow(const ReportView& view, const UnPacked& entry, int section);
  // The headers mark their sort column and direction while the value sort is on.
  void ShowSortIndicators();
  // Puts the selected rows of view on the clipboard.
  void CopySelectedRows(const QTableView* view);
  // Checks the mod again and counts its problems in the Problems tab's caption; lists
  // them at once where the tab shows (or is filtered), else once it is shown.
  void ShowProblems();
  // The rows were built anew: the marks of hidden copies and the problems follow.
  void TablesChanged();
  // Export table... is on while the table in front shows rows.
  void ShowExportState();

 signals:
  // Another tab came to the front.
  void FrontChanged();
  // What Export table... did, for the status bar: "Exported 12 rows to units.csv".
  void Reported(const QString& text);

 private:
  static constexpr std::size_t ProblemSheetIndex = 4;

  void BuildSoundSheet();
  void ListProblems();
  void ExportTable();

  QTabWidget& pages_;
  Workspace& workspace_;
  ProblemListing& problems_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  // The four listings' sheets in the order of ListingKind, then the Problems tab's and
  // the sounds sheet's.
  std::vector<std::unique_ptr<TableSheet>> sheets_;
  // The column fitters of the tables, in the order of RememberedTables, once
  // FitColumnsOnScreen made them.
  std::vector<std::shared_ptr<ColumnFitter>> fitters_;
  QString exportFolder_;  // where the last export went
};

}  // namespace marrowick
