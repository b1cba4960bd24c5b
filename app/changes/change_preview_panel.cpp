/*
 * Turns a preview of value changes into a summary line, two read-only tables and a list of notes.
 * Show fills a report view for each table, ShowTable puts a new model on it and stores both in the
 * panel, and the parts with nothing to show are hidden. ShowNothing takes the same path with an
 * empty preview, so the panel can be refilled as often as the inputs change. The panel owns the
 * views and models; the table widgets only point at the models.
 */
#include "app/changes/change_preview_panel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/tables/report_table_model.h"
#include "catalogue/changes/change_view.h"

namespace marrowick {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("ChangePreviewPanel", text); }

QTableView* PreviewTable(const char* name, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setObjectName(name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->setShowGrid(true);
  table->verticalHeader()->hide();
  // Room for one line of text and 4 pixels: a font 16 pixels high gives rows of 20.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace

// Counts runs of neighbours with the same entry and section, so it relies on the order of the
// list: changes of A, A, B give 2, but A, B, A would give 3. An empty preview gives 0.
std::size_t DefinitionsChanged(const ValueChangePreview& preview) {
  std::size_t count = 0;
  const DefinitionPlace* last = nullptr;
  for (const ValueChange& change : preview.Changes) {
    // A preview lists the changes of a definition together.
    if (last == nullptr || last->Entry != change.Definition.Entry || last->Section != change.Definition.Section)
      ++count;
    last = &change.Definition;
  }
  return count;
}

ChangePreviewPanel::ChangePreviewPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ChangePreview");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  summary_ = new QLabel(this);
  summary_->setObjectName("ChangeSummary");
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  changes_ = PreviewTable("ChangeTable", this);
  leftOutSummary_ = new QLabel(this);
  leftOutSummary_->setObjectName("LeftOutSummary");
  leftOutSummary_->setTextFormat(Qt::PlainText);
  leftOut_ = PreviewTable("LeftOutTable", this);
  notApplied_ = new QPlainTextEdit(this);
  notApplied_->setObjectName("NotApplied");
  notApplied_->setReadOnly(true);
  notApplied_->setLineWrapMode(QPlainTextEdit::NoWrap);
  notApplied_->setMaximumHeight(notApplied_->fontMetrics().lineSpacing() * 6);
  layout->addWidget(summary_);
  layout->addWidget(changes_, 3);
  layout->addWidget(leftOutSummary_);
  layout->addWidget(leftOut_, 1);
  layout->addWidget(notApplied_);
  // Gives both tables a model and hides the empty parts before the first preview comes.
  ShowNothing({});
}

// The members, and the models with them, are destroyed before the QWidget base deletes its child
// tables, so the tables are detached here.
ChangePreviewPanel::~ChangePreviewPanel() {
  // The tables must not keep models that go away before them.
  changes_->setModel(nullptr);
  leftOut_->setModel(nullptr);
}

void ChangePreviewPanel::ShowTable(QTableView& table, Shown& shown, std::unique_ptr<ReportView> report) {
  auto model = std::make_unique<ReportTableModel>(*report);
  table.setModel(model.get());
  // Old model last: the table lets go of it first.
  shown.Model = std::move(model);
  // The old report goes last, after the old model that was built on it. Moving the pointer leaves
  // the new report at its address, where the new model was given it.
  shown.Report = std::move(report);
  table.resizeColumnsToContents();
}

void ChangePreviewPanel::Show(const ValueChangePreview& preview, const QStringList& notes) {
  auto changes = std::make_unique<ReportView>();
  FillChangeView(preview, *changes);
  auto leftOut = std::make_unique<ReportView>();
  FillLeftOutView(preview, *leftOut);
  // Read now, because leftOut is moved away before the count is used.
  const int leftOutRows = leftOut->RowCount();

  const std::size_t definitions = DefinitionsChanged(preview);
  if (preview.Changes.empty()) {
    summary_->setText(Translated("Nothing changes."));
  } else {
    // Values and definitions are counted apart: two keys changed in one definition are two values
    // in one definition.
    summary_->setText(
        Translated("%1 change in %2:")
            .arg(Counted(static_cast<std::int64_t>(preview.Changes.size()), Translated("value"), Translated("values")))
            .arg(Counted(static_cast<std::int64_t>(definitions), Translated("definition"), Translated("definitions"))));
  }
  ShowTable(*changes_, shownChanges_, std::move(changes));
  changes_->setVisible(!preview.Changes.empty());
  leftOutSummary_->setText(leftOutRows == 1 ? Translated("1 value is left as it is:")
                                            : Translated("%1 values are left as they are:").arg(leftOutRows));
  ShowTable(*leftOut_, shownLeftOut_, std::move(leftOut));
  leftOutSummary_->setVisible(leftOutRows > 0);
  leftOut_->setVisible(leftOutRows > 0);
  notApplied_->setPlainText(notes.join(u'\n'));
  notApplied_->setVisible(!notes.isEmpty());
}

void ChangePreviewPanel::ShowNothing(const QString& why) {
  Show(ValueChangePreview{});
  // Show writes its own summary, so the reason can only be set after it.
  if (!why.isEmpty()) summary_->setText(why);
}

}  // namespace marrowick
