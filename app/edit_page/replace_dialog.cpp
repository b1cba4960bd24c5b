/*
 * Builds the find and replace form and passes its fields' texts to the editor's search functions.
 * The fields are read at each press, so a changed text counts at once. The dialog keeps only a
 * reference to the editor, which must outlive it, and the label under the fields tells how a
 * search or a replacement of all places ended.
 */
#include "app/edit_page/replace_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/edit_page/editor_find.h"

namespace marrowick {

ReplaceDialog::ReplaceDialog(QPlainTextEdit& editor, const QString& find, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      find_(new QLineEdit(find, this)),
      replacement_(new QLineEdit(this)),
      outcome_(new QLabel(this)) {
  setObjectName("ReplaceDialog");
  setWindowTitle(tr("Find and Replace"));
  auto* fields = new QFormLayout;
  fields->addRow(tr("&Find:"), find_);
  fields->addRow(tr("Replace &with:"), replacement_);
  auto* buttons = new QDialogButtonBox(this);
  // Buttons with the action role leave the dialog open, so the user can step through many places;
  // only Close, wired to reject below, ends it.
  QPushButton* next = buttons->addButton(tr("Find &next"), QDialogButtonBox::ActionRole);
  replace_ = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
  replaceAll_ = buttons->addButton(tr("Replace &all"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(outcome_);
  layout->addWidget(buttons);
  // Enter in a field presses "Find next", which changes no text.
  next->setDefault(true);

  // Qt's read-only setting stops the user's typing, not changes made by code, so the replacing
  // controls are disabled here as well.
  const bool locked = editor.isReadOnly();
  replace_->setEnabled(!locked);
  replaceAll_->setEnabled(!locked);
  replacement_->setEnabled(!locked);
  if (locked) outcome_->setText(tr("The page is locked: press Edit to change its text."));

  connect(next, &QPushButton::clicked, this, &ReplaceDialog::FindNext);
  connect(replace_, &QPushButton::clicked, this, &ReplaceDialog::Replace);
  connect(replaceAll_, &QPushButton::clicked, this, &ReplaceDialog::ReplaceAll);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ReplaceDialog::FindNext() {
  // A place found clears the label, so an earlier "Not found." does not linger.
  outcome_->setText(FindInEditor(editor_, find_->text(), false) ? QString() : tr("Not found."));
}

void ReplaceDialog::Replace() { ReplaceInEditor(editor_, find_->text(), replacement_->text()); }

void ReplaceDialog::ReplaceAll() {
  const int count = ReplaceAllInEditor(editor_, find_->text(), replacement_->text());
  // Zero, one and more places each get their own sentence, with the count filled in only from two
  // on.
  outcome_->setText(count == 0   ? tr("Not found.")
                    : count == 1 ? tr("Replaced 1 place.")
                                 : tr("Replaced %1 places.").arg(count));
}

}  // namespace marrowick
