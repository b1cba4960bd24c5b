/*
 * Lets the user edit a table's formulas as plain text, one a line. OK passes them to the check
 * given by the caller, and a mistake keeps the dialog open with the cursor put where it was found.
 * Formulas and ShowMistake must skip blank lines and trim alike, or the cursor lands in the wrong
 * place.
 */
#include "app/dialogs/formulas_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace marrowick {

FormulasDialog::FormulasDialog(const QString& table, const QStringList& formulas, Check check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
  setObjectName("FormulasDialog");
  setWindowTitle(tr("Computed columns of the %1 table").arg(table));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(tr("One column a line, as @Name = expression: keys (BLOCK.key inside a block), other "
                              "computed columns, numbers, + - * /, parentheses, min(a, b) and max(a, b)."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  lines_ = new QPlainTextEdit(this);
  lines_->setObjectName("FormulaLines");
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lines_->setPlainText(formulas.join(u'\n'));
  layout->addWidget(lines_);
  mistake_ = new QLabel(this);
  mistake_->setObjectName("FormulaMistake");
  mistake_->setWordWrap(true);
  mistake_->hide();
  layout->addWidget(mistake_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // QDialog::accept is virtual, so OK reaches the override below and its check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(520, 280);
}

QStringList FormulasDialog::Formulas() const {
  QStringList formulas;
  for (const QString& line : lines_->toPlainText().split(u'\n')) {
    if (!line.trimmed().isEmpty()) formulas.append(line.trimmed());
  }
  return formulas;
}

void FormulasDialog::ShowMistake(const FormulasMistake& mistake) {
  mistake_->setText(mistake.Message);
  mistake_->show();
  // Without a line number only the message is shown and the cursor stays.
  if (mistake.Line <= 0) return;
  // The line-th formula given, blank lines not counted, as Formulas lists them.
  int formula = 0;
  for (QTextBlock block = lines_->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().trimmed().isEmpty() || ++formula < mistake.Line) continue;
    // The formula was read without the blanks before it.
    const int leading = static_cast<int>(block.text().indexOf(block.text().trimmed()));
    QTextCursor cursor(block);
    // Column counts from 1 in the trimmed text: with two leading blanks, column 6 moves the cursor
    // 2 + 5 = 7 characters.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, leading + std::max(0, mistake.Column - 1));
    lines_->setTextCursor(cursor);
    lines_->setFocus();
    return;
  }
}

void FormulasDialog::accept() {
  // With no check given, every text is accepted.
  if (check_) {
    if (const std::optional<FormulasMistake> mistake = check_(Formulas())) {
      ShowMistake(*mistake);
      return;
    }
  }
  QDialog::accept();
}

}  // namespace marrowick
