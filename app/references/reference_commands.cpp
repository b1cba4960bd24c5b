/*
 * Makes references between definitions navigable in the listing tables. The constructor marks link
 * columns, filters the mouse events of each table's viewports and adds row menu entries.
 * Ctrl+click, "Go to" and the "Used by" dialog all end in GoTo, which records the row being left
 * on back_ and selects the target. Back takes the newest step off that stack. The handlers run
 * through hooks_.Guard, and the hooks give access to the sheets.
 */
#include "app/references/reference_commands.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/references/used_by_dialog.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"
#include "app/tables/row_filter_model.h"
#include "app/tables/table_sheet.h"
#include "archive/format/path.h"
#include "catalogue/check/reference_keys.h"

namespace marrowick {

namespace {

constexpr std::size_t MaxStepsBack = 100;

constexpr ListingKind Listings[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                    ListingKind::Corpses};

// A step back is kept as files and section rather than as a row pointer, so it does not depend on
// the row object staying alive. No row gives no places, and GoTo then records no step.
std::vector<RowPlace> PlacesOf(const ReportRow* row) {
  if (row == nullptr || row->Data == nullptr) return {};
  return {RowPlace{row->Data->ParentFile, row->Data->UnpackedFile, row->Section}};
}

// A caption for a menu item: an "&" shows as itself.
QString MenuText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

}  // namespace

ReferenceCommands::ReferenceCommands(Workspace& workspace, WindowDialogs& dialogs, QWidget& window, Hooks hooks)
    : workspace_(workspace), dialogs_(dialogs), window_(window), hooks_(std::move(hooks)) {
  for (const ListingKind kind : Listings) {
    TableSheet& sheet = hooks_.SheetOf(kind);
    const ReportView& report = sheet.Shown()->Report();
    // A set, since more than one reference key may match the same column.
    QSet<int> links;
    for (const ReferenceKey& key : ReferenceKeys()) {
      if (key.From != kind) continue;
      for (int column = 0; column < report.ColumnCount(); ++column) {
        if (!report.Column(column).Key && archive::NamesEqual(report.Column(column).Caption, key.Key)) {
          links.insert(column);
        }
      }
    }
    sheet.Shown()->Model().SetLinkColumns(std::move(links));
    sheet.View().viewport()->installEventFilter(this);
    // The frozen column is a view of its own with its own viewport, so clicks on it would not
    // reach a filter on the main view alone.
    sheet.Frozen().FrozenColumn()->viewport()->installEventFilter(this);
    AddRowMenuEntries(kind);
  }
  backShortcut_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &window_);
  backShortcut_->setObjectName("GoBack");
  connect(backShortcut_, &QShortcut::activated, this, [this] { hooks_.Guard([this] { Back(); }); });
}

ReferenceCommands::~ReferenceCommands() = default;

void ReferenceCommands::AddRowMenuEntries(ListingKind kind) {
  hooks_.SheetOf(kind).Rows().Add(RowMenuPlace::References, [this, kind](QMenu& menu, const ReportRow* pointed) {
    // The row under the pointer comes first; the table's current row stands in when the menu was
    // opened without one.
    const ReportRow* row = pointed != nullptr ? pointed : hooks_.SheetOf(kind).Shown()->CurrentRow();
    if (row == nullptr) return;
    std::vector<const ReportRow*> offered;
    for (const NamedDefinition& named : ReferencesOf(workspace_, kind, *row)) {
      if (named.Definitions.empty()) continue;
      const FoundDefinition target = named.Definitions.front();
      // Two keys that name one definition (Weapon1 and Weapon2) go to it once.
      if (std::find(offered.begin(), offered.end(), target.Row) != offered.end()) continue;
      offered.push_back(target.Row);
      QAction* go = menu.addAction(MenuText(tr("Go to %1").arg(Latin1(named.Name))));
      go->setObjectName("GoToReference");
      // The action captures row and target by value, but both hold pointers to report rows, which
      // must stay valid until the action is triggered.
      connect(go, &QAction::triggered, this,
              [this, kind, row, target] { hooks_.Guard([&] { GoTo(target, kind, row); }); });
    }
    // Nothing names a build menu.
    if (kind == ListingKind::Download) return;
    const std::size_t users = UsedBy(workspace_, kind, *row).size();
    QAction* usedBy = menu.addAction(tr("Used by (%1)").arg(users));
    usedBy->setObjectName("UsedBy");
    // With no users the entry stays visible as "Used by (0)" but cannot be chosen.
    usedBy->setEnabled(users > 0);
    connect(usedBy, &QAction::triggered, this, [this, kind, row] { hooks_.Guard([&] { ShowUsedBy(kind, *row); }); });
  });
}

void ReferenceCommands::GoTo(const FoundDefinition& definition, ListingKind fromKind, const ReportRow* from) {
  const QString name = Latin1(std::string(NameOfDefinition(hooks_.SheetOf(definition.Table).Shown()->Report(),
                                                           definition.Table, *definition.Row)));
  if (!definition.Listed) {
    dialogs_.ShowMessage(&window_, tr("%1 has no number, and the table does not list it: View > List definitions "
                                      "without a number lists it.")
                                       .arg(name));
    return;
  }
  ShownTable& table = *hooks_.SheetOf(definition.Table).Shown();
  const ReportView& report = table.Report();
  int index = -1;
  for (int row = 0; row < report.RowCount() && index < 0; ++row) {
    // Rows are matched by address, not by name, so that of several definitions with one name
    // exactly the one asked for is selected.
    if (&report.Row(row) == definition.Row) index = row;
  }
  if (index < 0) return;
  std::vector<RowPlace> left = PlacesOf(from);
  // Recorded only once the target is known to be in the table; the early returns above leave the
  // way back unchanged.
  if (!left.empty()) back_.push_back(Left{fromKind, std::move(left)});
  // The oldest steps back go first: nobody walks back hundreds of steps.
  if (back_.size() > MaxStepsBack) back_.erase(back_.begin());
  hooks_.ShowSheet(definition.Table);
  // A filter that hides the definition gives way.
  if (!table.SelectReportRow(index)) {
    table.FilterLine().clear();
    (void)table.SelectReportRow(index);
  }
  table.View().setFocus();
}

void ReferenceCommands::FollowCell(ListingKind kind, const ReportRow& row, int column) {
  const std::string& key = hooks_.SheetOf(kind).Shown()->Report().Column(column).Caption;
  for (const NamedDefinition& named : ReferencesOf(workspace_, kind, row)) {
    // The column's caption is the key: a click in a column captioned Weapon1 follows the reference
    // whose key is Weapon1, ignoring the row's others. The first match settles it, with a jump or
    // a message.
    if (!archive::NamesEqual(named.Key, key)) continue;
    if (named.Definitions.empty()) {
      dialogs_.ShowMessage(&window_, tr("No open archive defines %1.").arg(Latin1(named.Name)));
      return;
    }
    GoTo(named.Definitions.front(), kind, &row);
    return;
  }
}

bool ReferenceCommands::Back() {
  // Only from a table: the Edit Page keeps its place.
  if (back_.empty() || !hooks_.Front()) return false;
  const Left left = std::move(back_.back());
  // The step is gone before the table is shown, so pressing Alt+Left again goes one further back.
  // Back does not go through GoTo, which would record a new step and make two rows alternate.
  back_.pop_back();
  hooks_.ShowSheet(left.Kind);
  ShownTable& table = *hooks_.SheetOf(left.Kind).Shown();
  table.SelectPlaces(left.Places);
  table.View().setFocus();
  return true;
}

void ReferenceCommands::ShowUsedBy(ListingKind kind, const ReportRow& row) {
  const std::vector<Referrer> referrers = UsedBy(workspace_, kind, row);
  if (referrers.empty()) return;
  const QString name = Latin1(std::string(NameOfDefinition(hooks_.SheetOf(kind).Shown()->Report(), kind, row)));
  UsedByDialog dialog(name, referrers, &window_);
  if (!dialogs_.RunDialog(dialog)) return;
  const int chosen = dialog.Chosen();
  // Chosen is used as an index into referrers, so anything outside it, such as a negative value
  // for no choice, ends here.
  if (chosen < 0 || chosen >= static_cast<int>(referrers.size())) return;
  // Passing row as the origin makes Back return to the definition whose users were listed.
  GoTo(referrers[static_cast<std::size_t>(chosen)].Definition, kind, &row);
}

// kind is written only when a view is found; on null it keeps the caller's value.
const QTableView* ReferenceCommands::ViewOfViewport(QObject* viewport, ListingKind* kind) const {
  for (const ListingKind listing : Listings) {
    TableSheet& sheet = hooks_.SheetOf(listing);
    for (const QTableView* view : {static_cast<const QTableView*>(&sheet.View()),
                                   static_cast<const QTableView*>(sheet.Frozen().FrozenColumn())}) {
      if (view->viewport() != viewport) continue;
      *kind = listing;
      return view;
    }
  }
  return nullptr;
}

bool ReferenceCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // Tests the Ctrl bit alone, so Ctrl together with Shift follows a link too. Returning false
  // hands the click on to the table as usual.
  if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier)) return false;
  ListingKind kind = ListingKind::Units;
  const QTableView* view = ViewOfViewport(watched, &kind);
  if (view == nullptr) return false;
  const QModelIndex index = view->indexAt(mouse->position().toPoint());
  ShownTable& table = *hooks_.SheetOf(kind).Shown();
  // indexAt answers in terms of the filtered rows the view shows, while the links are marked on
  // the model beneath, hence the mapping.
  if (!table.Model().IsLink(table.Shown().mapToSource(index))) return false;
  const ReportRow* row = table.RowAt(index);
  if (row == nullptr) return false;
  // The click follows the link rather than adding the row to the selection.
  hooks_.Guard([&] { FollowCell(kind, *row, index.column()); });
  return true;
}

}  // namespace marrowick
