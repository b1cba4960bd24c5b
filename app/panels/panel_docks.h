// The compare panel and the scatter plot as docks of the main window, beside the tabs
// and the Edit Page: what View > Compare and View > Plot do, the panels following the
// tables (a save, a reload, a close, a filter, a sort, another table in front), a
// compare cell opening its definition on the Edit Page, and the plot's picks choosing
// rows in its table and the table's chosen rows marked in the plot.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QTimer>

#include "app/dialogs/command_table.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QDockWidget;
class QMainWindow;

namespace marrowick {

class ComparePanel;
class EditPage;
class PlotPanel;
class ShownTable;
class WindowDialogs;
class WindowTables;

class PanelDocks : public QObject {
 public:
  // Adds the two docks, hidden, to window ("CompareDock" below the tabs, "PlotDock"
  // beside it), and View > Compare and Plot, which work on the listing in front of
  // tables and are its row menu's too. Everything given must outlive the docks.
  PanelDocks(QMainWindow& window, Workspace& workspace, EditPage& page, WindowDialogs& dialogs, WindowTables& tables,
             Guard guard);
  ~PanelDocks() override;

  // View > Compare and View > Plot.
  QAction* Compare1 = nullptr;
  QAction* Plot1 = nullptr;

  QDockWidget* CompareDock() const { return compareDock_; }
  QDockWidget* PlotDock() const { return plotDock_; }
  ComparePanel& Compare() const { return *compare_; }
  PlotPanel& Plot() const { return *plot_; }
  // The listing the plot shows; nothing before a table was plotted.
  std::optional<ListingKind> Plotted() const { return plotted_; }

  // View > Compare: the selected rows of the table in front side by side in the compare
  // dock. Fewer than two or more than eight rows: a message says so and nothing changes.
  void CompareSelected();
  // View > Plot: the rows the table in front shows, plotted in the plot dock.
  void PlotInFront();
  // compare (View > Compare) and plot (View > Plot) become toggles of their docks:
  // checked while the dock shows, whoever showed or closed it, and on while they can
  // work or their dock shows. The window keeps its size
  // as a dock shows, closes or moves; a dock takes its room from the tabs.
  void MakeToggles(QAction& compare, QAction& plot);
  // What View > Compare does as a toggle: while the dock shows the rows chosen, it
  // closes the dock; else it compares the chosen rows.
  void ToggleCompare();
  // View > Plot as a toggle: closes the dock while it shows, else plots the table in front.
  void TogglePlot();
  // "Compare" for the row menu: always compares the chosen rows.
  QAction& CompareRowsAction() const { return *compareRows_; }
  // Whether the two commands can work now: a listing's table is in front.
  bool CanWork() const;

  // The tables' rows were built anew (a save, a reload, a close, definitions without a
  // number listed or not): the compare finds its definitions again, the plot its rows.
  void TablesChanged();

 private:
  void BuildCommands();
  // A double-click (or Return) on a compare cell: its definition on the Edit Page, the
  // cursor on the key's line.
  void OpenCell(int definition, int key);
  // Feeds the plot the rows its table shows now, and marks the rows chosen there.
  void Replot();
  // Replots once the current burst of changes to the table is over.
  void ReplotSoon();
  void ShowChosenRowsInPlot();
  // The rows a rubber band picked in the plot become its table's chosen rows.
  void ChooseRows(const QList<int>& rows);
  // Another tab came to the front: the commands follow, and the plot follows a listing's table.
  void FrontChanged();
  // Shows dock in front; the first time, with extent pixels across its side of the
  // window (its height below the tabs, its width beside them).
  void ShowDock(QDockWidget& dock, int extent);
  void Run(const std::function<void()>& handler) const { guard_(handler); }
  // The chosen rows of the table in front, each as the entry and section it shows.
  std::vector<std::pair<const UnPacked*, int>> ChosenDefinitions() const;
  void ShowToggles();

  QMainWindow& window_;
  Workspace& workspace_;
  EditPage& page_;
  WindowDialogs& dialogs_;
  WindowTables& tables_;
  Guard guard_;
  QDockWidget* compareDock_;
  QDockWidget* plotDock_;
  ComparePanel* compare_;
  PlotPanel* plot_;
  std::optional<ListingKind> plotted_;
  QAction* compareRows_;
  QAction* compareToggle_ = nullptr;
  QAction* plotToggle_ = nullptr;
  // What the compare shows, as ChosenDefinitions gave it.
  std::vector<std::pair<const UnPacked*, int>> compared_;
  QTimer replotTimer_;
};

}  // namespace marrowick
