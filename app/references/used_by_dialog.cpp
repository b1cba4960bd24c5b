/*
 * Lists the referrers in the order given and lets the user settle on one. Nothing here sorts or
 * filters the list, so a row number is also the index into the caller's vector. Accepting and
 * cancelling both leave the current row in place, so Chosen alone cannot tell them apart: the
 * dialog's result must be read first.
 */
#include "app/references/used_by_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "store/load/archive_rank.h"

namespace marrowick {

namespace {

QString ListingName(ListingKind kind) {
  switch (kind) {
    case ListingKind::Units: return QStringLiteral("units");
    case ListingKind::Weapons: return QStringLiteral("weapons");
    case ListingKind::Download: return QStringLiteral("build menus");
    case ListingKind::Corpses: return QStringLiteral("corpses");
  }
  return {};
}

}  // namespace

UsedByDialog::UsedByDialog(const QString& name, const std::vector<Referrer>& referrers, QWidget* parent)
    : QDialog(parent) {
  setObjectName("UsedByDialog");
  setWindowTitle(tr("Used by"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(tr("The definitions that name %1:").arg(name), this);
  caption->setTextFormat(Qt::PlainText);
  layout->addWidget(caption);
  list_ = new QListWidget(this);
  list_->setObjectName("UsedByList");
  for (const Referrer& referrer : referrers) {
    // One call fills the three places at once, so a name that itself holds "%2" is not filled in
    // again.
    QString item =
        tr("%1 (%2, %3)").arg(Latin1(referrer.Name), ListingName(referrer.Definition.Table), Latin1(referrer.Key));
    if (const UnPacked* hiddenBy = referrer.Definition.Row->HiddenBy) {
      item += tr(", hidden by %1").arg(MessageText(std::string(ArchiveFileName(hiddenBy->ParentFile))));
    }
    list_->addItem(item);
  }
  // Go to works at once on the first item. With no referrers there is no row 0, and Chosen gives
  // -1.
  list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->addButton(tr("&Go to"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

int UsedByDialog::Chosen() const { return list_->currentRow(); }

}  // namespace marrowick
