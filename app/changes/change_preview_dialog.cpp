/*
 * Builds a dialog once, in its constructor, around a finished preview: an introduction, a panel
 * that draws the changes and notes, and Apply and Cancel. Nothing here changes a value; the dialog
 * only ends accepted or rejected.
 */
#include "app/changes/change_preview_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/changes/change_preview_panel.h"

namespace marrowick {

ChangePreviewDialog::ChangePreviewDialog(const char* name, const QString& caption, const QString& intro,
                                         const ValueChangePreview& preview, const QStringList& notes, QWidget* parent)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* introLabel = new QLabel(intro, this);
  introLabel->setObjectName("ChangeIntro");
  // With the default format a label renders text that looks like HTML; this shows the intro letter
  // for letter.
  introLabel->setTextFormat(Qt::PlainText);
  introLabel->setWordWrap(true);
  layout->addWidget(introLabel);
  auto* panel = new ChangePreviewPanel(this);
  panel->Show(preview, notes);
  layout->addWidget(panel, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("ChangeButtons");
  QPushButton* apply = buttons->button(QDialogButtonBox::Ok);
  apply->setObjectName("ChangeApply");
  apply->setText(QCoreApplication::translate("ChangePreviewDialog", "&Apply"));
  // Decided once, because the preview is fixed: notes or left-out values alone do not enable it.
  apply->setEnabled(!preview.Changes.empty());
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(720, 480);
}

}  // namespace marrowick
