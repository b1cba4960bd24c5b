// Edit > Change values: one key of many definitions changed at once. The user picks
// the key (a column of the table, or any other key its definitions hold), the
// operation (set to, add, multiply by) and the
// value; the preview under them shows each definition's old and new value, and the
// values left out with the reason, as they are typed, before anything changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "catalogue/changes/batch_change.h"
#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/report_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace marrowick {

class ChangePreviewPanel;

class ChangeValuesDialog : public QDialog {
 public:
  // The change is for rows (indexes of view's rows), which scope names in words ("the
  // 3 selected rows"); sectioned: view is a table of sectioned files. The key starts at
  // the column with the focus (column), where that one can be changed. view must stay
  // as it is while the dialog lives.
  ChangeValuesDialog(const ReportView& view, std::vector<int> rows, bool sectioned, const QString& scope, int column,
                     QWidget* parent = nullptr);
  ~ChangeValuesDialog() override;

  // What the user asked for, and what it does: the preview of the inputs as they are.
  const BatchRequest& Request() const { return request_; }
  const ValueChangePreview& Preview() const { return preview_; }
  ValueChangePreview TakePreview() { return std::move(preview_); }
  // The text of the change, for the Undo item: "Multiply BuildCostMetal of 12
  // definitions by 1.1".
  std::string StepText() const;

 private:
  void UpdatePreview();
  // Why the inputs cannot be applied, or nothing.
  std::optional<QString> InputProblem();

  const ReportView& view_;
  std::vector<int> rows_;
  bool sectioned_;
  QComboBox* key_;
  QComboBox* operation_;
  QLineEdit* value_;
  QLabel* problem_;
  ChangePreviewPanel* previewPanel_;
  QPushButton* apply_;
  BatchRequest request_;
  ValueChangePreview preview_;
};

}  // namespace marrowick
