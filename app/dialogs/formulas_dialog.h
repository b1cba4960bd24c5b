// View > Computed columns...: the user's formulas of one table, one "@Name = expression"
// a line, to add, change or remove by editing the lines. A formula that cannot be read,
// or a set of them that cannot stand together, is refused: the dialog stays open with
// the mistake under the lines and the cursor at its place.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace marrowick {

// What is wrong with the formulas given: where (the line, from 1, and the column within
// it, from 1; 0 where the mistake has no one place) and why.
struct FormulasMistake {
  int Line = 0;
  int Column = 0;
  QString Message;
};

class FormulasDialog : public QDialog {
 public:
  // check says what is wrong with the lines given, or nothing when they can be taken.
  using Check = std::function<std::optional<FormulasMistake>(const QStringList& formulas)>;

  FormulasDialog(const QString& table, const QStringList& formulas, Check check, QWidget* parent = nullptr);

  // The formulas as the lines now read, blank lines left out.
  QStringList Formulas() const;
  // Shows mistake under the lines, and puts the cursor at its place.
  void ShowMistake(const FormulasMistake& mistake);

  // OK: taken only when the check finds nothing wrong.
  void accept() override;

 private:
  QPlainTextEdit* lines_;
  QLabel* mistake_;
  Check check_;
};

}  // namespace marrowick
