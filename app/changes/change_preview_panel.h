// What a batch change or an import of changes would do, shown before anything changes:
// a line that sums it up, a table of the values that change (Definition, Key, Old,
// New, File, Archive), a table of the values left out with the reason, and, for an
// import, the lines and columns of the file that are not applied.
#pragma once

#include <cstddef>
#include <memory>

#include <QStringList>
#include <QWidget>

#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/report_view.h"

class QLabel;
class QPlainTextEdit;
class QTableView;

namespace marrowick {

class ReportTableModel;

// How many definitions the changes of preview change.
std::size_t DefinitionsChanged(const ValueChangePreview& preview);

class ChangePreviewPanel : public QWidget {
 public:
  // Its controls: "ChangeSummary", "ChangeTable", "LeftOutSummary", "LeftOutTable" and
  // "NotApplied" (a list of what an import leaves alone).
  explicit ChangePreviewPanel(QWidget* parent = nullptr);
  ~ChangePreviewPanel() override;

  // Shows preview, and notes (each a line) about what is not applied, when there are any.
  void Show(const ValueChangePreview& preview, const QStringList& notes = {});
  // Shows that there is nothing to preview, and why (empty: only that nothing changes).
  void ShowNothing(const QString& why);

 private:
  // A table of its own report view, made anew for each preview.
  struct Shown {
    std::unique_ptr<ReportView> Report;
    std::unique_ptr<ReportTableModel> Model;
  };
  void ShowTable(QTableView& table, Shown& shown, std::unique_ptr<ReportView> report);

  QLabel* summary_;
  QTableView* changes_;
  QLabel* leftOutSummary_;
  QTableView* leftOut_;
  QPlainTextEdit* notApplied_;
  Shown shownChanges_;
  Shown shownLeftOut_;
};

}  // namespace marrowick
