// Taking a table's rows out of the window: the selected rows to the clipboard, the
// rows shown to a CSV file, as the command-line listing writes them.
#include "app/main_form.h"

#include <span>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include "app/message_text.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"
#include "archive/atomic_file.h"
#include "catalogue/table_text.h"

namespace marrowick {

void TMainForm::CopySelectedRows(QTableView* view) {
  ShownTable* table = TableOf(view);
  if (table == nullptr) return;
  const std::vector<int> rows = table->SelectedRows();
  if (rows.empty()) return;
  // What is shown: the columns the user hid stay out.
  std::vector<int> columns;
  for (int column = 0; column < table->Report().ColumnCount(); ++column) {
    if (!view->isColumnHidden(column)) columns.push_back(column);
  }
  QApplication::clipboard()->setText(Latin1(FormatTable(table->Report(), TableFormat::Tsv, rows, columns)));
}

void TMainForm::ExportTable1Click() {
  ShownTable* table = CurrentTable();
  if (table == nullptr) return;
  // The listing's own name ("units.csv"), or the problems'.
  QString name = QStringLiteral("problems");
  for (const Listing& listing : workspace_.Listings()) {
    if (&listing.View == &table->Report()) name = QString::fromLatin1(listing.Name);
  }
  const QString suggested = QDir(exportFolder_.isEmpty() ? QDir::currentPath() : exportFolder_)
                                .filePath(name + QStringLiteral(".csv"));
  const std::optional<QString> picked = dialogs_.PickExportFile(this, suggested);
  if (!picked || picked->isEmpty()) return;
  exportFolder_ = QFileInfo(*picked).absolutePath();

  const std::string text = FormatTable(table->Report(), TableFormat::Csv, table->ShownRows());
  const archive::Status written =
      archive::ReplaceFile(PathBytes(*picked), std::as_bytes(std::span(text.data(), text.size())));
  if (!written) {
    dialogs_.ShowMessage(this, MessageText("The table was not exported: " + written.message() + "."));
  }
}

}  // namespace marrowick
