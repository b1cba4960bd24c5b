#include "app/dialogs/help_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialogs/shortcut_table.h"
#include "app/dialogs/window_dialogs.h"

namespace marrowick {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("HelpMenu", text); }

// The README as installed, or beside the sources for a program run where it was built.
QString ReadmePath() {
  // The installed path wins whenever something exists there. The source path is returned
  // unchecked, so the About text can name a file that is not there.
  const QString installed = QStringLiteral(MARROWICK_README_INSTALLED);
  if (QFileInfo::exists(installed)) return installed;
  return QStringLiteral(MARROWICK_README_SOURCE);
}

// A dialog with content above a Close button.
void AddCloseButton(QDialog& dialog, QVBoxLayout& layout) {
  // Close carries the reject role, so it emits rejected and never accepted. A dialog with only
  // this button therefore ends as not accepted, which the callers here ignore.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(buttons);
}

}  // namespace

// The menu is the QObject parent and so deletes this object. The window and dialogs are held as
// plain references.
HelpMenu::HelpMenu(QMenu& menu, QAction& about, QWidget& window, WindowDialogs& dialogs)
    : QObject(&menu), window_(window), dialogs_(dialogs) {
  auto* shortcuts = new QAction(Translated("&Keyboard shortcuts"), &menu);
  shortcuts->setObjectName("KeyboardShortcuts1");
  // insertAction puts the new entry directly before About, wherever About stands in the menu.
  menu.insertAction(&about, shortcuts);
  about.setText(Translated("&About Marrowick"));
  menu.menuAction()->setEnabled(true);
  connect(shortcuts, &QAction::triggered, this, &HelpMenu::ShowShortcuts);
  connect(&about, &QAction::triggered, this, &HelpMenu::ShowAbout);
}

void HelpMenu::ShowShortcuts() {
  // The dialog lives only for this call. Its table, layout and buttons are its children and go
  // with it, so nothing needs deleting.
  QDialog dialog(&window_);
  dialog.setObjectName("ShortcutsDialog");
  dialog.setWindowTitle(Translated("Keyboard shortcuts"));
  auto* layout = new QVBoxLayout(&dialog);
  const std::span<const ShortcutEntry> entries = Shortcuts();
  auto* table = new QTableWidget(static_cast<int>(entries.size()), 3, &dialog);
  table->setHorizontalHeaderLabels({Translated("Key"), Translated("Where"), Translated("What it does")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->setWordWrap(false);
  for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
    const ShortcutEntry& entry = entries[static_cast<std::size_t>(row)];
    // The order here must match the header labels above: key, where, what.
    const char* cells[] = {entry.Keys, entry.Where, entry.What};
    for (int column = 0; column < 3; ++column) {
      // The table takes ownership of each item.
      table->setItem(row, column, new QTableWidgetItem(QString::fromUtf8(cells[column])));
    }
  }
  // Sized after the rows are filled, since widths come from the cells' contents. The last column
  // then takes up the remaining width.
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table);
  AddCloseButton(dialog, *layout);
  dialog.resize(760, 480);
  dialogs_.RunDialog(dialog);
}

QString HelpMenu::AboutText() {
  // The three values go in with one arg call, which replaces the markers in a single pass. With
  // chained calls, a "%3" inside an earlier value would be taken for a marker.
  return Translated(
             "Marrowick %1\n\nLists, compares and edits the unit, weapon, build-menu and corpse "
             "definitions in Veldrane's archives.\n\nLicence: %2\n\nThe README, which tells every "
             "command: %3")
      .arg(QStringLiteral(MARROWICK_VERSION), QStringLiteral(MARROWICK_LICENCE), ReadmePath());
}

void HelpMenu::ShowAbout() {
  QDialog dialog(&window_);
  dialog.setObjectName("AboutDialog");
  dialog.setWindowTitle(Translated("About Marrowick"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(AboutText(), &dialog);
  text->setObjectName("AboutText");
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setWordWrap(true);
  layout->addWidget(text);
  AddCloseButton(dialog, *layout);
  dialogs_.RunDialog(dialog);
}

}  // namespace marrowick
