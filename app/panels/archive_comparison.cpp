/*
 * Compares an older archive with an open one and lists the differences in a dialog whose lines can
 * open a definition's two versions in the compare dock. Run picks the pair of archives, Compare
 * loads both into a workspace of its own and fills differences_, and Show turns that into table
 * lines. OpenLine goes the other way, from a line through lineDefinitions_ to a definition, and
 * through RowOf to two rows of the loaded tables. The dock keeps a pointer into versions_, so
 * ReleaseDock has to run before that workspace is replaced or destroyed.
 */
#include "app/panels/archive_comparison.h"

#include <filesystem>
#include <iterator>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/panels/compare_panel.h"
#include "app/panels/panel_docks.h"
#include "archive/format/path.h"
#include "archive/read/loaded_archive.h"
#include "catalogue/compare/mod_diff_text.h"
#include "store/messages/open_failure.h"

namespace marrowick {

namespace {

// The fixed context "ArchiveComparison" stands in for tr(), whose context would come from a
// Q_OBJECT class; this class doesn't declare the macro.
QString Translated(const char* text) { return QCoreApplication::translate("ArchiveComparison", text); }

// Bytes as the tables show them: each byte its Latin-1 character.
QString Shown(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Only a size of exactly 1 is singular: 0 gives "0 bytes", 1 gives "1 byte".
std::string Bytes(std::uint32_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

}  // namespace

ArchiveComparison::ArchiveComparison(Workspace& workspace, PanelDocks& docks, WindowDialogs& dialogs, QWidget& window,
                                     Hooks hooks)
    : workspace_(workspace),
      docks_(docks),
      dialogs_(dialogs),
      window_(window),
      hooks_(std::move(hooks)),
      action_(new QAction(Translated("Co&mpare with archive..."), &window)) {
  action_->setObjectName("CompareWithArchive1");
  // Run goes through hooks_.Guard so that an exception from loading or comparing ends in the
  // window's handler instead of passing through Qt's signal delivery.
  connect(action_, &QAction::triggered, this, [this] { hooks_.Guard([this] { Run(); }); });
}

// The dock is released in the body because versions_ is a member and is destroyed after the body
// has run; the panel would otherwise hold a view of a workspace that is gone. Deleting dialog_
// takes its label, table and model along, and does nothing if no comparison was ever shown.
ArchiveComparison::~ArchiveComparison() {
  ReleaseDock();
  delete dialog_;
}

std::string ArchiveComparison::Newer() const {
  std::string archive = hooks_.ArchiveInFront();
  // OpenedArchives can be null as well as empty, and both leave the result empty, which Run takes
  // as "nothing is open".
  if (archive.empty() && workspace_.OpenedArchives && !workspace_.OpenedArchives->empty())
    archive = workspace_.OpenedArchives->front();
  return archive;
}

void ArchiveComparison::Run() {
  const std::string newer = Newer();
  if (newer.empty()) {
    dialogs_.ShowMessage(&window_, Translated("Open the archive to compare with another version first."));
    return;
  }
  QFileDialog picker(&window_, Translated("Compare %1 with archive").arg(Shown(FileName(newer))));
  picker.setObjectName("CompareWithArchiveDialog");
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setNameFilters({Translated("Archives (*.hpi *.ufo *.ccx *.gp? *.HPI *.UFO *.CCX *.GP?)"),
                         Translated("All files (*)")});
  const std::optional<QStringList> picked = dialogs_.PickArchives(picker);
  // Cancelling leaves the last comparison as it was, since its results are dropped in Compare and
  // not before.
  if (!picked || picked->isEmpty()) return;
  Compare(PathBytes(picked->front()), newer);
}

// Builds the new comparison in local variables and hands it to versions_ near the end. Every early
// return therefore leaves versions_ null and differences_ empty, while a dialog from an earlier
// comparison may still show its old lines; OpenLine checks versions_ for that reason.
void ArchiveComparison::Compare(const std::string& older, const std::string& newer) {
  // The dock may show the versions of the last comparison, which go now.
  ReleaseDock();
  // This must follow ReleaseDock, which needs versions_ to recognise its own view in the dock.
  versions_.reset();
  differences_ = {};
  auto versions = std::make_unique<Workspace>();
  versions->SetUp();
  versions->SetReadsOtherKeys(true);
  versions->SetListUnnumbered(true);
  // Files that cannot be read leave the comparison: they are named after it.
  std::string unreadDefinitions;
  // Both archives go into one workspace, so each listing below holds the rows of both versions and
  // they are told apart by archive. An archive that did not open ends the comparison; lesser load
  // problems are gathered and shown after the result.
  for (const ArchiveLoad& load : versions->OpenArchives({older, newer}, {})) {
    if (load.outcome == LoadOutcome::NotOpened) {
      dialogs_.ShowMessage(&window_, MessageText(Workspace::LoadProblem(load) + "\n\nNothing was compared."));
      return;
    }
    if (const std::string problem = Workspace::LoadProblem(load); !problem.empty())
      unreadDefinitions += (unreadDefinitions.empty() ? "" : "\n\n") + problem;
  }
  // The rows name their archive in the workspace's spelling of the path, and RowOf compares that
  // with ==. The paths as passed in might be spelled differently and match no row, so the
  // workspace's spelling is looked up here and kept in older_ and newer_.
  const std::optional<std::string> olderSpelling = versions->OpenedSpellingOf(older);
  const std::optional<std::string> newerSpelling = versions->OpenedSpellingOf(newer);
  if (!olderSpelling || !newerSpelling) return;
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    const Listing listing = versions->ListingOf(kind);
    std::vector<DefinitionDifference> table =
        CompareDefinitions(kind, listing.Sectioned, DefinitionsOf(listing, *olderSpelling),
                           DefinitionsOf(listing, *newerSpelling));
    differences_.Definitions.insert(differences_.Definitions.end(), std::make_move_iterator(table.begin()),
                                    std::make_move_iterator(table.end()));
  }
  // The files outside the four tables, by their content.
  std::string unread;
  auto olderArchive = archive::LoadedArchive::Read(older);
  auto newerArchive = archive::LoadedArchive::Read(newer);
  if (olderArchive && newerArchive) {
    Workspace& tables = *versions;
    // The filter leaves out files that feed the tables, so a changed definition is not listed a
    // second time as a changed file.
    differences_.Files =
        archive::CompareArchiveFiles((*olderArchive)->reader(), (*newerArchive)->reader(),
                                     [&tables](std::string_view path) { return !IsTableFile(tables, path); });
    for (const archive::UnreadFile& file : differences_.Files.unread) {
      unread += "\n" + FileName(file.inOlder ? older : newer) + ": " + file.path + ": " + file.cause.message;
    }
  } else {
    // One failed read is enough to skip the file comparison, and differences_.Files then stays
    // empty. The message below says so, as the dialog alone would look as if no other file had
    // changed.
    unread = "\n" + (olderArchive ? OpenFailureText(newer, newerArchive.error())
                                  : OpenFailureText(older, olderArchive.error()));
  }
  // versions_, older_ and newer_ are set before Show, because a line can be opened as soon as the
  // dialog is up.
  versions_ = std::move(versions);
  older_ = *olderSpelling;
  newer_ = *newerSpelling;
  Show(older, newer);
  // The problems follow Show, so that the user reads them with the result already on screen.
  if (!unreadDefinitions.empty()) {
    dialogs_.ShowMessage(&window_, MessageText(unreadDefinitions + "\n\nThe comparison leaves them out: what they "
                                                                   "define may show as added or removed."));
  }
  if (!unread.empty()) {
    dialogs_.ShowMessage(&window_,
                         MessageText("Whether these files changed is not known: they cannot be read." + unread));
  }
}

void ArchiveComparison::Show(const std::string& older, const std::string& newer) {
  // The widgets are built once and reused by later comparisons; everything below this block
  // refreshes their content.
  if (dialog_ == nullptr) {
    dialog_ = new QDialog(&window_);
    dialog_->setObjectName("ArchiveComparison");
    dialog_->resize(720, 420);
    auto* layout = new QVBoxLayout(dialog_);
    summary_ = new QLabel(dialog_);
    summary_->setObjectName("ComparisonSummary");
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    table_ = new QTableView(dialog_);
    table_->setObjectName("ComparisonTable");
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    model_ = new QStandardItemModel(dialog_);
    table_->setModel(model_);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog_);
    connect(buttons, &QDialogButtonBox::rejected, dialog_, &QDialog::close);
    layout->addWidget(buttons);
    // Double-click or Return on a line.
    connect(table_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { hooks_.Guard([&] { OpenLine(index.row()); }); });
    // WidgetShortcut limits Return to when the table itself has the focus. With no current cell
    // the row is -1, which OpenLine ignores.
    auto* open = new QShortcut(QKeySequence(Qt::Key_Return), table_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(open, &QShortcut::activated, this,
            [this] { hooks_.Guard([this] { OpenLine(table_->currentIndex().row()); }); });
  }
  dialog_->setWindowTitle(Translated("Changes from %1 to %2").arg(Shown(FileName(older)), Shown(FileName(newer))));
  // clear() drops the header labels too, so they are set again each time.
  model_->clear();
  model_->setHorizontalHeaderLabels({Translated("Definition"), Translated("Table"), Translated("Change"),
                                     Translated("Key"), Translated("Old"), Translated("New")});
  lineDefinitions_.clear();
  // Appends a table line and its entry in lineDefinitions_ together. Row n of the model must
  // always match entry n, or OpenLine would open another definition than the one clicked.
  const auto add = [this](int definition, const std::string& name, const char* table, const char* change,
                          const std::string& key, const std::string& old, const std::string& now) {
    model_->appendRow({new QStandardItem(Shown(name)), new QStandardItem(table), new QStandardItem(change),
                       new QStandardItem(Shown(key)), new QStandardItem(Shown(old)), new QStandardItem(Shown(now))});
    lineDefinitions_.push_back(definition);
  };
  // A changed definition can take several lines. If definition 0 moved to another file and has two
  // changed keys, and definition 1 was added, lineDefinitions_ becomes 0, 0, 0, 1, followed by -1
  // for each file.
  for (std::size_t i = 0; i < differences_.Definitions.size(); ++i) {
    const DefinitionDifference& difference = differences_.Definitions[i];
    const int index = static_cast<int>(i);
    const char* table = TableName(difference.Table);
    if (difference.Kind != DefinitionChangeKind::Changed) {
      add(index, difference.Name, table, ChangeName(difference.Kind), "", "", "");
      continue;
    }
    // A definition that moved to another file.
    if (!archive::NamesEqual(difference.OldFile, difference.NewFile))
      add(index, difference.Name, table, "changed", "", difference.OldFile, difference.NewFile);
    for (const KeyDifference& key : difference.Keys)
      add(index, difference.Name, table, "changed", key.Key, key.Old, key.New);
  }
  for (const archive::FileDifference& file : differences_.Files.files) {
    const bool added = file.kind == archive::FileDifferenceKind::Added;
    const bool removed = file.kind == archive::FileDifferenceKind::Removed;
    // The size is left blank on the side where the file does not exist: an added file has no old
    // size, a removed one no new size.
    add(-1, file.path, "files", ChangeName(file.kind), "", added ? "" : Bytes(file.oldSize),
        removed ? "" : Bytes(file.newSize));
  }
  table_->resizeColumnsToContents();
  const std::size_t files = differences_.Files.files.size();
  // The counts are of definitions and files, not of table lines: one definition with five changed
  // keys counts once.
  summary_->setText(differences_.Empty()
                        ? Translated("No differences.")
                        : MessageText(std::to_string(differences_.Definitions.size()) +
                                      (differences_.Definitions.size() == 1 ? " definition" : " definitions") +
                                      " and " + std::to_string(files) + (files == 1 ? " other file" : " other files") +
                                      " differ. Double-click a changed definition to compare its two versions."));
  dialog_->show();
  dialog_->raise();
}

void ArchiveComparison::OpenLine(int row) {
  // Covers a row of -1 from an empty selection, and lines left in the dialog by a comparison that
  // a later, failed one has replaced.
  if (row < 0 || row >= static_cast<int>(lineDefinitions_.size()) || versions_ == nullptr) return;
  const int definition = lineDefinitions_[static_cast<std::size_t>(row)];
  if (definition < 0) return;
  const DefinitionDifference& difference = differences_.Definitions[static_cast<std::size_t>(definition)];
  // Added or removed: there is one version only.
  if (difference.Kind != DefinitionChangeKind::Changed) return;
  const int was = RowOf(difference, older_, difference.OldFile);
  const int is = RowOf(difference, newer_, difference.NewFile);
  if (was < 0 || is < 0) return;
  // The older version goes first, since the compare panel marks and measures differences against
  // its first definition.
  const int rows[] = {was, is};
  // The panel keeps the address of this view after the call, which is what ReleaseDock looks for
  // later.
  docks_.Compare().Compare(versions_->ListingOf(difference.Table).View, rows);
  docks_.CompareDock()->show();
  docks_.CompareDock()->raise();
}

// Finds the first row that comes from the given archive and file. The file is passed separately
// because a definition may have moved: OldFile goes with older_, NewFile with newer_. In sectioned
// tables one file can hold several definitions, so the section name has to match too.
int ArchiveComparison::RowOf(const DefinitionDifference& difference, const std::string& archive,
                             const std::string& file) {
  const Listing listing = versions_->ListingOf(difference.Table);
  const auto& rows = listing.View.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = *rows[i];
    if (row.Data == nullptr || row.Data->ParentFile != archive || !archive::NamesEqual(row.Data->UnpackedFile, file))
      continue;
    // A unit is its file; a section is found by its name in its file.
    if (!listing.Sectioned || archive::NamesEqual(row.SectionName, difference.Name)) return static_cast<int>(i);
  }
  return -1;
}

// Clears the dock only if it shows a view of this comparison's workspace. A compare of the
// window's own tables has another view address and stays on screen.
void ArchiveComparison::ReleaseDock() {
  if (versions_ == nullptr) return;
  const ReportView* shown = docks_.Compare().View();
  for (const Listing& listing : versions_->Listings()) {
    if (&listing.View == shown) docks_.Compare().Clear();
  }
}

}  // namespace marrowick
