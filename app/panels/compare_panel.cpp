/*
 * Shows two or more definitions side by side, with a summary line, optional pictures and a filter
 * for equal keys. The table model owns the current DefinitionCompare, and the panel adds view_,
 * the listing it was built from. Compare, Refresh and Clear replace both or one of these and then
 * redraw the summary and the pictures, which read them. Because view_ is a bare pointer, whoever
 * owns the view must call Clear or Compare before destroying it.
 */
#include "app/panels/compare_panel.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/panels/compare_pictures.h"
#include "app/panels/compare_table_model.h"
#include "app/tables/selection_look.h"
#include "catalogue/listing/table_text.h"
#include "store/tables/errors.h"

namespace marrowick {

ComparePanel::ComparePanel(QWidget* parent)
    : QWidget(parent),
      model_(new CompareTableModel(this)),
      table_(new QTableView(this)),
      hideEqual_(new QCheckBox(tr("&Hide equal keys"), this)),
      summary_(new QLabel(this)),
      pictures_(new ComparePictures(*table_, this)) {
  setObjectName(QStringLiteral("comparePanel"));
  table_->setObjectName(QStringLiteral("compareTable"));
  hideEqual_->setObjectName(QStringLiteral("hideEqualKeys"));
  summary_->setObjectName(QStringLiteral("compareSummary"));

  table_->setModel(model_);
  // Comes after setModel, as a view gets its selection model together with its model.
  KeepSelectionColours(*table_);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Rows of one line of text, so that the dock shows as many keys as it has room for.
  table_->verticalHeader()->setMinimumSectionSize(1);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  // Each column as wide as its texts (FitColumns); the last one does not take the rest.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(false);

  auto* controls = new QHBoxLayout;
  controls->addWidget(summary_, 1);
  controls->addWidget(hideEqual_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(controls);
  layout->addWidget(pictures_);
  layout->addWidget(table_, 1);

  connect(hideEqual_, &QCheckBox::toggled, this, &ComparePanel::SetHideEqual);
  connect(table_, &QAbstractItemView::doubleClicked, this, &ComparePanel::OpenCell);
  // Return and the keypad's Enter are separate keys in Qt, so both are set. The shortcut works
  // only while the table itself has the focus.
  auto* open = new QShortcut(table_);
  open->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  open->setContext(Qt::WidgetShortcut);
  connect(open, &QShortcut::activated, this, [this] { OpenCell(table_->currentIndex()); });
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  // Copy works with the focus on the panel or on any widget in it, such as the check box.
  copy->setContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this, &ComparePanel::CopyTable);
  // With no view yet, this puts the prompt to select rows on the summary line.
  ShowSummary();
}

ComparePanel::~ComparePanel() = default;

void ComparePanel::Compare(const ReportView& view, std::span<const int> rows) {
  // Checked before anything is changed, so after the exception the panel still shows its earlier
  // compare.
  if (rows.size() < DefinitionCompare::MinDefinitions || rows.size() > DefinitionCompare::MaxDefinitions) {
    throw RangeError("a compare of " + std::to_string(rows.size()) + " definitions; it takes " +
                     std::to_string(DefinitionCompare::MinDefinitions) + " to " +
                     std::to_string(DefinitionCompare::MaxDefinitions));
  }
  // Every key the definitions hold, columns or not: the table's columns first.
  DefinitionCompare compare(view, rows, DefinitionCompare::OtherKeys::Held);
  // A new compare does not know the check box, so its state is carried over before the model takes
  // the compare.
  compare.SetHideEqual(hideEqual_->isChecked());
  // Set before ShowSummary and ShowPictures, which both read view_.
  view_ = &view;
  model_->SetCompare(std::move(compare));
  FitColumns();
  ShowSummary();
  ShowPictures();
}

void ComparePanel::FitColumns() {
  // Each column as wide as its longest text in bold (cells may be bold), with room for
  // the cell's margins: measuring the longest text alone, rather than every cell as
  // QTableView::resizeColumnsToContents does, halves the time the compare takes to
  // appear. A column never takes more than half the table's width when it first shows.
  QFont bold = table_->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int margins = metrics.horizontalAdvance(QStringLiteral("MM"));
  // The cap is half the viewport, but at least twenty times the width of an M, so that a narrow
  // table still gets usable columns. With an M of 10 pixels, a viewport of 900 gives 450 and one
  // of 100 gives 200.
  const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("M")) * 20, table_->viewport()->width() / 2);
  for (int column = 0; column < model_->columnCount(); ++column) {
    // The header text takes part in the search, so a column of short values still fits its title.
    QString longest = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int row = 0; row < model_->rowCount(); ++row) {
      const QString text = model_->index(row, column).data().toString();
      // Compares numbers of characters, which is cheap; only the winner is measured in pixels.
      if (text.size() > longest.size()) longest = text;
    }
    table_->setColumnWidth(column, std::min(metrics.horizontalAdvance(longest) + margins, widest));
  }
}

void ComparePanel::Refresh() {
  if (view_ == nullptr) return;
  // Rebuilt works from the compare held now, so the old one must still be in the model when this
  // runs. Columns are not fitted again here; that happens in Compare alone.
  model_->SetCompare(model_->Compare().Rebuilt(*view_));
  ShowSummary();
  ShowPictures();
}

void ComparePanel::Clear() {
  // A null view_ and an empty compare together mean "nothing selected". ShowSummary gives another
  // text when the compare is empty but view_ is set.
  view_ = nullptr;
  model_->SetCompare(DefinitionCompare());
  ShowSummary();
  ShowPictures();
}

void ComparePanel::SetPictures(PictureOf pictureOf) {
  pictureOf_ = std::move(pictureOf);
  ShowPictures();
}

void ComparePanel::ShowPictures() {
  std::vector<QImage> pictures;
  // Without a view or a picture source the list stays empty, and the strip then hides itself.
  if (view_ != nullptr && pictureOf_) {
    for (const ComparedDefinition& definition : model_->Compare().Definitions()) {
      // A null image is added too, since the strip matches pictures to columns by position.
      pictures.push_back(pictureOf_(*view_, definition.Name));
    }
  }
  pictures_->Show(pictures, CompareTableModel::FirstDefinitionColumn);
}

const DefinitionCompare& ComparePanel::Current() const { return model_->Compare(); }

std::optional<DefinitionLocation> ComparePanel::Location(int definition, int key) const {
  if (view_ == nullptr) return std::nullopt;
  return model_->Compare().Locate(*view_, definition, key);
}

// UTF-8 text, each byte the character that the dock shows for it.
QString ComparePanel::TableText() const { return QString::fromStdString(model_->Compare().Format(TableFormat::Tsv)); }

void ComparePanel::CopyTable() {
  // An empty compare leaves the clipboard's content alone.
  if (model_->Compare().Definitions().empty()) return;
  QApplication::clipboard()->setText(TableText());
}

void ComparePanel::SetHideEqual(bool hide) {
  // setChecked emits toggled, which calls this method again with the box already in its new state,
  // so the nesting stops there. The outer call then finds the model up to date, and the model's
  // SetHideEqual returns without a reset.
  if (hideEqual_->isChecked() != hide) hideEqual_->setChecked(hide);  // comes back here through toggled
  model_->SetHideEqual(hide);
  ShowSummary();
}

// Translates the clicked cell into indexes of the compare. With equal keys hidden the table row
// differs from the key index, hence KeyAt. The key and mark columns give a definition of -1 and
// emit nothing.
void ComparePanel::OpenCell(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int definition = model_->DefinitionAt(index.column());
  const int key = model_->KeyAt(index.row());
  if (definition >= 0 && key >= 0) emit cellOpened(definition, key);
}

void ComparePanel::ShowSummary() {
  const DefinitionCompare& compare = model_->Compare();
  QString text;
  if (compare.Definitions().empty()) {
    // An empty compare with a view still set comes from a Refresh that found none of its
    // definitions again.
    text = view_ == nullptr ? tr("Select 2 to 8 rows of a table to compare them.")
                            : tr("The definitions compared are no longer listed.");
  } else {
    const auto definitions = static_cast<int>(compare.Definitions().size());
    // Counts all keys, hidden ones included, so the check box does not change the numbers: three
    // differing keys among 40 read "3 of 40 keys differ" either way.
    const auto keys = static_cast<int>(compare.Keys().size());
    text = (definitions == 1 ? tr("1 definition") : tr("%1 definitions").arg(definitions)) + QStringLiteral("; ") +
           tr("%1 of %2 %3")
               .arg(compare.DifferingKeyCount())
               .arg(keys)
               .arg(keys == 1 ? tr("key differs") : tr("keys differ"));
  }
  QStringList lost;
  for (const std::string& name : compare.Lost()) lost << Latin1(name);
  // If nothing is left, the lost names replace the whole text; if some definitions remain, they
  // are added after the counts.
  if (!lost.isEmpty() && compare.Definitions().empty()) {
    text = tr("The definitions compared are no longer listed: %1.").arg(lost.join(QStringLiteral(", ")));
  } else if (!lost.isEmpty()) {
    text += tr(". No longer listed: %1").arg(lost.join(QStringLiteral(", ")));
  }
  summary_->setText(text);
}

}  // namespace marrowick
