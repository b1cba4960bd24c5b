/*
 * Builds a checkable list of keys from a report view and reads the checked ones back. The
 * constructor fills the list once, each item carrying its bare key as data beside the label with
 * the counts. Typing in the search line only hides items, and CheckedKeys walks the whole list, so
 * a checked key counts even while the search hides it. The view is only read here; acting on the
 * result is left to the caller.
 */
#include "app/tables/more_columns_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "archive/format/path.h"
#include "catalogue/listing/key_columns.h"

namespace marrowick {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("MoreColumnsDialog", text); }

}  // namespace

MoreColumnsDialog::MoreColumnsDialog(const ReportView& view, const QString& tableName, QWidget* parent)
    : QDialog(parent), search_(new QLineEdit(this)), keys_(new QListWidget(this)) {
  setObjectName("MoreColumnsDialog");
  setWindowTitle(Translated("More columns"));
  auto* layout = new QVBoxLayout(this);
  auto* about = new QLabel(Translated("The keys that the definitions of the %1 table hold besides its columns, "
                                      "with how many of them hold each. The keys checked show as columns after "
                                      "the table's own.")
                               .arg(tableName),
                           this);
  about->setWordWrap(true);
  layout->addWidget(about);
  search_->setObjectName("MoreColumnsSearch");
  search_->setPlaceholderText(Translated("Search the keys"));
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  keys_->setObjectName("MoreColumnsList");
  layout->addWidget(keys_, 1);

  const KeyColumnChoice& choice = view.ChosenKeyColumns();
  // Compares through NamesEqual, as ChooseColumns does when it matches chosen keys to held ones;
  // both must agree, or a key could be unchecked here and yet be kept there.
  const auto chosen = [&choice](const std::string& key) {
    return std::any_of(choice.Keys.begin(), choice.Keys.end(),
                       [&key](const std::string& name) { return archive::NamesEqual(name, key); });
  };
  const int definitions = view.RowCount();
  for (const KeyUse& use : KeysHeld(view)) {
    const std::string& key = view.Keys().Name(use.Key);
    // Passing keys_ to the constructor appends the item and gives the list ownership of it.
    auto* item =
        new QListWidgetItem(Translated("%1 \u2014 %2 of %3").arg(Latin1(key)).arg(use.Holders).arg(definitions), keys_);
    // The filter and CheckedKeys read this bare key, since the label also holds the counts: a
    // search for "of" would otherwise match every row.
    item->setData(Qt::UserRole, Latin1(key));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen(key) ? Qt::Checked : Qt::Unchecked);
  }
  if (keys_->count() == 0) {
    auto* none = new QListWidgetItem(Translated("The definitions hold no other key."), keys_);
    // This line carries no key and no check state, so the search leaves it in sight and
    // CheckedKeys passes over it.
    none->setFlags(Qt::NoItemFlags);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("MoreColumnsButtons");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { ShowMatching(text); });
  search_->setFocus();
  resize(420, 480);
}

void MoreColumnsDialog::ShowMatching(const QString& text) {
  for (int row = 0; row < keys_->count(); ++row) {
    QListWidgetItem* item = keys_->item(row);
    const QString key = item->data(Qt::UserRole).toString();
    // Blank text matches every key, because every string contains the empty one; clearing the
    // search thus brings all rows back.
    item->setHidden(!key.isEmpty() && !key.contains(text.trimmed(), Qt::CaseInsensitive));
  }
}

LineList MoreColumnsDialog::CheckedKeys() const {
  LineList keys;
  for (int row = 0; row < keys_->count(); ++row) {
    const QListWidgetItem* item = keys_->item(row);
    // Turns the characters back into the key's single bytes, undoing Latin1 above.
    if (item->checkState() == Qt::Checked) keys.push_back(item->data(Qt::UserRole).toString().toLatin1().toStdString());
  }
  return keys;
}

}  // namespace marrowick
