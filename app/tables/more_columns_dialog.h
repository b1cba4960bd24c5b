// The header menu's More columns: every key that the definitions of a table hold
// besides its columns, each with how many of them hold it ("MaxVelocity — 412 of
// 425"), in the order first seen; a line above narrows the list to the keys that
// contain its text, and the keys checked show as columns after the table's own.
#pragma once

#include <QDialog>

#include "catalogue/listing/report_view.h"

class QLineEdit;
class QListWidget;

namespace marrowick {

class MoreColumnsDialog : public QDialog {
 public:
  // The keys of view's rows (key_columns.h KeysHeld), those that view chooses by name
  // checked; tableName names the table in words ("units").
  MoreColumnsDialog(const ReportView& view, const QString& tableName, QWidget* parent = nullptr);

  // The keys checked, in the list's order.
  LineList CheckedKeys() const;

 private:
  void ShowMatching(const QString& text);

  QLineEdit* search_;
  QListWidget* keys_;
};

}  // namespace marrowick
