// The keys of the window beyond its menu's shortcuts: Return and Ctrl+C on a table's
// rows, a table's filter keys, switching tabs, and the Edit Page's Esc and find keys.
#include "app/main_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>

#include "app/editor_find.h"
#include "app/shown_table.h"

namespace marrowick {

namespace {

// A shortcut that works while the focus is on widget or inside it.
QShortcut* ShortcutWithin(QWidget* widget, const QList<QKeySequence>& keys) {
  auto* shortcut = new QShortcut(widget);
  shortcut->setKeys(keys);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  return shortcut;
}

}  // namespace

void TMainForm::WireKeys() {
  const auto guarded = [this](auto action) { return [this, action] { Guarded(action); }; };

  // Ctrl+Tab and Ctrl+Shift+Tab step through the shown tabs from anywhere in the window.
  auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextTab, &QShortcut::activated, this, guarded([this] { StepTab(1); }));
  auto* previousTab = new QShortcut(this);
  previousTab->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
  connect(previousTab, &QShortcut::activated, this, guarded([this] { StepTab(-1); }));

  // The Edit Page's own keys belong to the page, so that other parts of the window
  // can give the same keys other work.
  connect(ShortcutWithin(EditSheet, {QKeySequence(Qt::Key_Escape)}), &QShortcut::activated, this,
          guarded([this] { EditEscape(); }));
  connect(ShortcutWithin(EditSheet, {QKeySequence(Qt::CTRL | Qt::Key_F)}), &QShortcut::activated,
          this, guarded([this] { ShowFindBar(); }));
  connect(ShortcutWithin(EditSheet, {QKeySequence(Qt::Key_F3)}), &QShortcut::activated, this,
          guarded([this] { FindInEdit(false); }));
  connect(ShortcutWithin(EditSheet, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}), &QShortcut::activated,
          this, guarded([this] { FindInEdit(true); }));

  // On a table's sheet, Ctrl+F goes to its filter line and Esc empties the line.
  for (const auto& shown : tables_) {
    ShownTable* table = shown.get();
    QWidget* box = table->View().parentWidget();  // the filter line and the table
    connect(ShortcutWithin(box, {QKeySequence(Qt::CTRL | Qt::Key_F)}), &QShortcut::activated, this,
            guarded([this, table] { FocusFilter(*table); }));
    connect(ShortcutWithin(box, {QKeySequence(Qt::Key_Escape)}), &QShortcut::activated, this,
            guarded([this, table] { ClearFilter(*table); }));
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    Guarded([this] { FormResize(); });
  }
  if (event->type() == QEvent::KeyPress) {
    auto* view = qobject_cast<QTableView*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (view != nullptr && ReportOf(view) != nullptr && enter && plain) {
      Guarded([&] { OpenRowOf(view); });
      return true;
    }
    // The view's own copy takes only the cell with the focus.
    if (view != nullptr && ReportOf(view) != nullptr && key->matches(QKeySequence::Copy)) {
      Guarded([&] { CopySelectedRows(view); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::OpenRowOf(QTableView* view) {
  // The row with the focus is the one meant, also where the view gave a row the focus
  // without choosing it.
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && !view->selectionModel()->isRowSelected(current.row(), {})) {
    view->selectRow(current.row());
  }
  if (view == UnitView) UnitViewDblClick();
  if (view == WeaponView) WeaponViewDblClick();
  if (view == DownloadView) DownloadViewDblClick();
  if (view == CorpseView) CorpseViewDblClick();
  if (view == ProblemView) ProblemViewDblClick();
}

void TMainForm::StepTab(int step) {
  const int count = MainPanelControl->count();
  int index = MainPanelControl->currentIndex();
  for (int tried = 0; tried < count; ++tried) {
    index = (index + step + count) % count;
    if (MainPanelControl->isTabVisible(index) && MainPanelControl->isTabEnabled(index)) {
      MainPanelControl->setCurrentIndex(index);
      // The keys follow: to the sheet's view, or the Edit Page's editor.
      QWidget* sheet = MainPanelControl->currentWidget();
      if (sheet == EditSheet) {
        EditMemo->setFocus();
      } else if (auto* view = sheet->findChild<QTableView*>()) {
        view->setFocus();
      }
      return;
    }
  }
}

void TMainForm::FocusFilter(ShownTable& table) {
  table.FilterLine().setFocus(Qt::ShortcutFocusReason);
  table.FilterLine().selectAll();
}

void TMainForm::ClearFilter(ShownTable& table) {
  // From the line, the keys go back to the table once the line is empty.
  if (table.FilterLine().text().isEmpty() && table.FilterLine().hasFocus()) table.View().setFocus();
  table.FilterLine().clear();
}

void TMainForm::EditEscape() {
  if (EditFindBar->isVisible() && EditFindBar->isAncestorOf(QApplication::focusWidget())) {
    EditFindBar->hide();
    EditMemo->setFocus();
    return;
  }
  EditCancelClick();
}

void TMainForm::ShowFindBar() {
  EditFindBar->show();
  EditFind->setFocus();
  EditFind->selectAll();
}

void TMainForm::FindInEdit(bool backward) {
  if (EditFind->text().isEmpty()) {
    ShowFindBar();
    return;
  }
  const bool found = FindInEditor(*EditMemo, EditFind->text(), backward);
  // A find text with no match shows on a tinted field.
  QPalette palette = EditFind->palette();
  palette.setColor(QPalette::Base, found ? EditSheet->palette().color(QPalette::Base)
                                         : QColor(0xFF, 0xD6, 0xD6));
  palette.setColor(QPalette::Text, found ? EditSheet->palette().color(QPalette::Text) : QColor(Qt::black));
  EditFind->setPalette(palette);
}

}  // namespace marrowick
