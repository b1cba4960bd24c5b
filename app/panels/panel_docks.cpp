/*
 * Keeps two docks of a main window, a compare of chosen definitions and a scatter plot, in step
 * with the tables and with their two toggle commands. The plot follows one listing at a time, held
 * in plotted_: a change to that table's shown rows starts a timer that ends in Replot, while a
 * changed selection only marks points anew. Picks in the plot travel the other way and become
 * chosen rows of the table. Work started by cells, picks and the timer goes through Run, and so
 * through the guard. The constructor builds the docks before the commands, because the toggles are
 * tied to them.
 */
#include "app/panels/panel_docks.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMainWindow>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/edit_page.h"
#include "app/panels/compare_panel.h"
#include "app/panels/plot_panel.h"
#include "app/tables/row_filter_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "app/tables/window_tables.h"
#include "catalogue/compare/definition_compare.h"
#include "catalogue/listing/key_columns.h"

namespace marrowick {

namespace {

constexpr ListingKind ListingKinds[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                        ListingKind::Corpses};

// What a dock takes of the window when it first shows: the compare's height below the
// tabs, the plot's width beside them.
constexpr int CompareHeight = 260;
constexpr int PlotWidth = 460;

// The class declares no Q_OBJECT of its own, so tr() would look its texts up under QObject; naming
// the context here avoids that and also serves the free functions.
QString Translated(const char* text) { return QCoreApplication::translate("PanelDocks", text); }

QDockWidget* Dock(QMainWindow& window, const char* name, const QString& title, QWidget* panel) {
  auto* dock = new QDockWidget(title, &window);
  // QMainWindow saves and restores a dock's place by its object name, so a changed name loses the
  // remembered place.
  dock->setObjectName(name);
  dock->setWidget(panel);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  // Hidden before it joins the window, so that ShowDock later finds it hidden and gives it its
  // extent.
  dock->hide();
  return dock;
}

// "no row is selected", "1 row is selected", "9 rows are selected".
QString SelectedCount(std::size_t count) {
  if (count == 0) return Translated("no row is selected");
  if (count == 1) return Translated("1 row is selected");
  return Translated("%1 rows are selected").arg(count);
}

}  // namespace

PanelDocks::PanelDocks(QMainWindow& window, Workspace& workspace, EditPage& page, WindowDialogs& dialogs,
                       WindowTables& tables, Guard guard)
    : window_(window),
      workspace_(workspace),
      page_(page),
      dialogs_(dialogs),
      tables_(tables),
      guard_(std::move(guard)),
      compare_(new ComparePanel),
      plot_(new PlotPanel(dialogs)) {
  compareRows_ = new QAction(Translated("&Compare"), this);
  connect(compareRows_, &QAction::triggered, this, [this] { Run([this] { CompareSelected(); }); });
  // The panels were made without a parent; setWidget in Dock hands each one to its dock, and the
  // dock belongs to the window, so nothing here deletes them.
  compareDock_ = Dock(window, "CompareDock", Translated("Compare"), compare_);
  plotDock_ = Dock(window, "PlotDock", Translated("Plot"), plot_);
  window.addDockWidget(Qt::BottomDockWidgetArea, compareDock_);
  window.addDockWidget(Qt::RightDockWidgetArea, plotDock_);

  connect(compare_, &ComparePanel::cellOpened, this,
          [this](int definition, int key) { Run([&] { OpenCell(definition, key); }); });
  connect(plot_, &PlotPanel::rowClicked, this, [this](int row) {
    Run([&] {
      if (plotted_) tables_.TableOf(*plotted_).SelectReportRow(row);  // a row the filter hides stays unchosen
    });
  });
  connect(plot_, &PlotPanel::rowsSelected, this, [this](const QList<int>& rows) { Run([&] { ChooseRows(rows); }); });
  // A key without a column gets one in the table plotted, which the table shows only
  // when it chooses that key.
  plot_->SetKeyColumnMaker([this](KeyNumber key) {
    // The plot panel reads -1 as no column. Otherwise one key goes in, and the front of the result
    // is that key's column.
    if (!plotted_) return -1;
    const Listing listing = workspace_.ListingOf(*plotted_);
    const KeyNumber keys[] = {key};
    return AddKeyColumns(listing.View, &listing.Unlisted, keys).front();
  });
  // Shown again (its title bar's menu, the window's remembered state), the plot catches up.
  connect(plotDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) ReplotSoon();
  });

  // Each table's changes: its rows shown (a filter, a load, a save, a sort) and its
  // chosen rows. Only the table plotted is followed.
  replotTimer_.setSingleShot(true);
  // A single shot of zero length fires once control is back in the event loop, and each further
  // start only restarts it. A load that resets the model and then changes its layout in one go
  // therefore costs one Replot, not two.
  replotTimer_.setInterval(0);
  connect(&replotTimer_, &QTimer::timeout, this, [this] { Run([this] { Replot(); }); });
  for (const ListingKind kind : ListingKinds) {
    ShownTable& table = tables_.TableOf(kind);
    const QAbstractItemModel* shown = &table.Shown();
    const auto changed = [this, kind] {
      // An empty plotted_ equals no kind, so nothing is replotted on a table's account before one
      // was plotted.
      if (plotted_ == kind) ReplotSoon();
    };
    connect(shown, &QAbstractItemModel::modelReset, this, changed);
    connect(shown, &QAbstractItemModel::rowsInserted, this, changed);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(shown, &QAbstractItemModel::layoutChanged, this, changed);
    connect(shown, &QAbstractItemModel::dataChanged, this, changed);
    connect(shown, &QAbstractItemModel::columnsInserted, this, changed);
    // This follows the selection model the view has now. A view given another model gets a new
    // selection model, so the models must be set before this runs and stay.
    connect(table.View().selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, kind] {
      if (plotted_ == kind) Run([this] { ShowChosenRowsInPlot(); });
    });
  }
  BuildCommands();
}

PanelDocks::~PanelDocks() = default;

void PanelDocks::BuildCommands() {
  MakeCommands(*this, window_, guard_,
               {
                   {&Compare1, "Compare1", Translated("&Compare"), Qt::CTRL | Qt::Key_D, [this] { ToggleCompare(); }},
                   {&Plot1, "Plot1", Translated("&Plot"), Qt::CTRL | Qt::SHIFT | Qt::Key_P, [this] { TogglePlot(); }},
               });
  // MakeCommands has to come first: it is given the addresses of Compare1 and Plot1, which are
  // dereferenced here.
  MakeToggles(*Compare1, *Plot1);
  for (const ListingKind kind : ListingKinds) tables_.SheetOf(kind).Rows().Add(RowMenuPlace::Compare, compareRows_);
  connect(&tables_, &WindowTables::FrontChanged, this, [this] { Run([this] { FrontChanged(); }); });
}

void PanelDocks::CompareSelected() {
  const std::optional<ListingKind> kind = tables_.ListingInFront();
  if (!kind) return;
  ShownTable& table = tables_.TableOf(*kind);
  const std::vector<int> rows = table.SelectedRows();
  // The message spells the limits out as 2 to 8, so it has to change together with the two
  // constants. With nine rows chosen it ends in "9 rows are selected", and the compare shown
  // before stays.
  if (rows.size() < DefinitionCompare::MinDefinitions || rows.size() > DefinitionCompare::MaxDefinitions) {
    dialogs_.ShowMessage(&window_, Translated("Compare shows 2 to 8 definitions side by side: select their rows "
                                              "(Ctrl- or Shift-click for several); %1.")
                                       .arg(SelectedCount(rows.size())));
    return;
  }
  compare_->Compare(table.Report(), rows);
  // Remembered from the same selection just compared, so that ToggleCompare can tell a repeated
  // request from a new one.
  compared_ = ChosenDefinitions();
  ShowDock(*compareDock_, CompareHeight);
}

std::vector<std::pair<const UnPacked*, int>> PanelDocks::ChosenDefinitions() const {
  std::vector<std::pair<const UnPacked*, int>> chosen;
  const std::optional<ListingKind> kind = tables_.ListingInFront();
  if (!kind) return chosen;
  const ShownTable& table = tables_.TableOf(*kind);
  for (const int row : table.SelectedRows()) {
    // A definition is identified by its entry and section, not by its row number, so the same
    // choice is still recognised when its rows have moved. The order counts too, as whole vectors
    // are compared.
    const ReportRow& shown = table.Report().Row(row);
    chosen.emplace_back(shown.Data, shown.Section);
  }
  return chosen;
}

void PanelDocks::MakeToggles(QAction& compare, QAction& plot) {
  for (const auto& [action, dock] : {std::pair{&compare, compareDock_}, std::pair{&plot, plotDock_}}) {
    action->setCheckable(true);
    action->setChecked(!dock->isHidden());
    // Also its own close button, and the window's remembered state.
    connect(dock, &QDockWidget::visibilityChanged, this, [this] { ShowToggles(); });
  }
  // Until these are set, ShowToggles skips the null pointers.
  compareToggle_ = &compare;
  plotToggle_ = &plot;
}

void PanelDocks::ToggleCompare() {
  // With A and B compared and still chosen, the command closes the dock. With B and C chosen
  // instead, the dock stays open and CompareSelected replaces its content. When no listing is in
  // front there is nothing to compare, so closing is all that is left.
  if (!compareDock_->isHidden() && (!CanWork() || ChosenDefinitions() == compared_)) {
    compareDock_->close();
  } else {
    CompareSelected();
  }
  // Needed even when the dock did not change: a refused compare sends no visibility signal, yet Qt
  // has already flipped the check mark.
  ShowToggles();
}

void PanelDocks::ShowToggles() {
  // Qt checks or unchecks a toggle before its command runs; the dock has the last word.
  // A dock that shows can always be closed, also where nothing can be compared or plotted.
  for (const auto& [toggle, dock] : {std::pair{compareToggle_, compareDock_}, std::pair{plotToggle_, plotDock_}}) {
    if (toggle == nullptr) continue;
    toggle->setChecked(!dock->isHidden());
    toggle->setEnabled(CanWork() || !dock->isHidden());
  }
}

void PanelDocks::TogglePlot() {
  if (!plotDock_->isHidden()) {
    plotDock_->close();
  } else {
    PlotInFront();
  }
  ShowToggles();
}

void PanelDocks::PlotInFront() {
  const std::optional<ListingKind> kind = tables_.ListingInFront();
  if (!kind) return;
  // Set before the dock shows, because its visibility signal can ask for a replot. The direct
  // Replot below must follow ShowDock, as it does nothing for a hidden dock, and it cancels the
  // one asked for.
  plotted_ = kind;
  ShowDock(*plotDock_, PlotWidth);
  Replot();
}

void PanelDocks::TablesChanged() {
  compare_->Refresh();
  Replot();
}

bool PanelDocks::CanWork() const { return tables_.ListingInFront().has_value(); }

void PanelDocks::FrontChanged() {
  ShowToggles();
  const std::optional<ListingKind> kind = tables_.ListingInFront();
  // A tab without a listing leaves the plot as it is. While the dock is hidden plotted_ keeps its
  // old listing, which is what reappears if the dock is shown by other means than the View
  // command.
  if (!kind || kind == plotted_ || plotDock_->isHidden()) return;
  plotted_ = kind;
  Replot();
}

void PanelDocks::OpenCell(int definition, int key) {
  const ReportView* view = compare_->View();
  if (view == nullptr) return;
  const std::optional<DefinitionLocation> place = compare_->Location(definition, key);
  // The definition may have gone since the compare was made; its name is still held by the compare
  // itself, so the message can give it.
  if (!place || place->Entry == nullptr) {
    const std::string& name = compare_->Current().Definitions().at(static_cast<std::size_t>(definition)).Name;
    dialogs_.ShowMessage(&window_, MessageText(name + " is no longer listed."));
    return;
  }
  for (const Listing& listing : workspace_.Listings()) {
    // The listing is recognised by the address of its view, not by its content.
    if (&listing.View != view) continue;
    // If the page does not open the definition, the session's table must stay as it was, or a save
    // would go to the table of a definition that is not on the page.
    if (!page_.OpenInstead(listing.View, *place->Entry, place->Section, place->Line)) return;
    // Where a save of the page goes, as a double-click on the row sets it.
    page_.Session().SetEditTable(listing.Table, listing.Sectioned);
    return;
  }
}

void PanelDocks::ReplotSoon() {
  // Nothing is lost by skipping a hidden dock, since becoming visible asks for a replot.
  if (plotDock_->isHidden()) return;
  replotTimer_.start();
}

void PanelDocks::Replot() {
  // This run already covers whatever a pending timer was started for.
  replotTimer_.stop();
  if (plotDock_->isHidden()) return;
  // Reached when the dock was shown without the View command before anything was plotted.
  if (!plotted_) plotted_ = tables_.ListingInFront();
  if (!plotted_) return;
  const Listing listing = workspace_.ListingOf(*plotted_);
  plot_->ShowRows(listing.View, *plotted_, listing.Name, tables_.TableOf(*plotted_).ShownRows());
  // ShowRows builds the points anew, so the marks have to be set after it.
  ShowChosenRowsInPlot();
}

void PanelDocks::ShowChosenRowsInPlot() {
  // A pick in the plot comes back here once it changes the table's selection, so the marks end up
  // showing what the table really chose.
  if (!plotted_ || plotDock_->isHidden()) return;
  const std::vector<int> rows = tables_.TableOf(*plotted_).SelectedRows();
  plot_->SelectRows(rows);
}

void PanelDocks::ChooseRows(const QList<int>& rows) {
  if (!plotted_) return;
  tables_.TableOf(*plotted_).SelectReportRows(std::vector<int>(rows.begin(), rows.end()));
}

void PanelDocks::ShowDock(QDockWidget& dock, int extent) {
  // Read before show() changes it. It is true whenever the dock was hidden, so a dock closed and
  // opened again is given its extent again, while one already showing keeps the size the user gave
  // it.
  const bool firstShown = dock.isHidden();
  dock.show();
  dock.raise();
  if (!firstShown || dock.isFloating() || !window_.isVisible()) return;
  // The dock takes its extent from the tabs, as far as they have room beyond their
  // design size, and at least its own least size; the window keeps its size.
  window_.layout()->activate();
  const Qt::DockWidgetArea area = window_.dockWidgetArea(&dock);
  const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  const QWidget& central = *window_.centralWidget();
  // The tabs' design size: the window's least size below its menu bar.
  const QWidget* menu = window_.menuWidget();
  const QSize design = window_.minimumSize() - QSize(0, menu != nullptr ? menu->sizeHint().height() : 0);
  // The central widget has already given up the dock's share, so that share is added back before
  // the design size is taken off. With 900 pixels left for the tabs, a dock of 300 and a design
  // width of 800, the room is 400.
  const QSize room = central.size() + (beside ? QSize(dock.width(), 0) : QSize(0, dock.height())) - design;
  const int least = beside ? dock.minimumSizeHint().width() : dock.minimumSizeHint().height();
  // In that example a wanted 460 is cut to 400. The least size wins over the room: with room for
  // 100 and a least width of 250, the dock gets 250.
  const int given = std::max(least, std::min(extent, beside ? room.width() : room.height()));
  window_.resizeDocks({&dock}, {given}, beside ? Qt::Horizontal : Qt::Vertical);
}

}  // namespace marrowick
