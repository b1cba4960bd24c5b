#include "app/changes/cell_value_editor.h"

#include <utility>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "app/tables/frozen_column_view.h"
#include "app/tables/shown_table.h"

namespace marrowick {

// The editor of a cell: a line of text that starts from the cell's value. What it
// holds when it closes goes to its CellValueEditor, not into the model.
class CellValueEditor::Delegate : public QStyledItemDelegate {
 public:
  Delegate(CellValueEditor& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                        const QModelIndex& /*index*/) const override {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("CellEditor");
    editor->setFrame(false);
    return editor;
  }

  void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override {
    if (const auto* line = qobject_cast<QLineEdit*>(editor)) owner_.Take(index, line->text());
  }

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Tab would apply the text and open the next cell unasked: it stays in the editor.
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return true;
      // Return applies the text (the base class sees to it) and goes no further: the
      // line would pass it on to the table, which opens its row on Return.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QStyledItemDelegate::eventFilter(editor, event);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

 private:
  CellValueEditor& owner_;
};

CellValueEditor::CellValueEditor(ShownTable& table, FrozenColumnView& view, Handlers handlers)
    : table_(table), view_(view), handlers_(std::move(handlers)) {
  delegate_ = new Delegate(*this, this);
  frozenDelegate_ = new Delegate(*this, this);
  previousDelegate_ = view_.itemDelegate();
  previousFrozenDelegate_ = view_.FrozenColumn()->itemDelegate();
  view_.setItemDelegate(delegate_);
  view_.FrozenColumn()->setItemDelegate(frozenDelegate_);
  // After the view has closed the editor: the rows may then change under it.
  for (Delegate* delegate : {delegate_, frozenDelegate_}) {
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
              Closed(hint != QAbstractItemDelegate::RevertModelCache);
            });
  }
  view_.installEventFilter(this);
  view_.viewport()->installEventFilter(this);
  view_.FrozenColumn()->viewport()->installEventFilter(this);
}

CellValueEditor::~CellValueEditor() {
  view_.removeEventFilter(this);
  view_.viewport()->removeEventFilter(this);
  view_.FrozenColumn()->viewport()->removeEventFilter(this);
  view_.setItemDelegate(previousDelegate_);
  view_.FrozenColumn()->setItemDelegate(previousFrozenDelegate_);
}

QWidget* CellValueEditor::Editor() const {
  if (!edited_.isValid()) return nullptr;
  if (QWidget* editor = view_.indexWidget(edited_)) return editor;
  return view_.FrozenColumn()->indexWidget(edited_);
}

bool CellValueEditor::EditCurrentCell() { return EditCell(view_.currentIndex()); }

bool CellValueEditor::EditCell(const QModelIndex& index) {
  Finish();
  if (!index.isValid() || index.model() != view_.model()) return false;
  const ReportRow* row = table_.RowAt(index);
  if (row == nullptr) return false;
  if (const std::optional<QString> why = handlers_.WhyNot(*row, index.column())) {
    handlers_.Refuse(*why);
    return false;
  }
  view_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_.scrollTo(index);
  edited_ = index;
  taken_.reset();
  // A cell of the columns that stay in sight is edited where it shows: in the view laid
  // over them.
  QTableView& shownIn = index.column() < view_.FrozenCount() ? *view_.FrozenColumn() : view_;
  shownIn.edit(index);
  if (Editor() != nullptr) return true;
  edited_ = QPersistentModelIndex();
  return false;
}

void CellValueEditor::Finish() {
  QWidget* editor = Editor();
  if (editor == nullptr) return;
  Delegate* delegate = view_.indexWidget(edited_) == editor ? delegate_ : frozenDelegate_;
  // What Return does, at once.
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CellValueEditor::Take(const QModelIndex& index, const QString& text) {
  if (index == edited_) taken_ = text;
}

void CellValueEditor::Closed(bool confirmed) {
  std::optional<QString> text = std::exchange(taken_, std::nullopt);
  const QPersistentModelIndex index = std::exchange(edited_, QPersistentModelIndex());
  if (!confirmed || !text || !index.isValid()) return;
  const ReportRow* row = table_.RowAt(index);
  if (row == nullptr) return;
  const int column = index.column();
  // The keys go back to the table, whichever view showed the editor.
  if (view_.isVisible()) view_.setFocus();
  handlers_.Guard([&] { handlers_.Apply(*row, column, *text); });
}

bool CellValueEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      handlers_.Guard([this] { EditCurrentCell(); });
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTableView* clicked = watched == view_.viewport()                   ? static_cast<QTableView*>(&view_)
                          : watched == view_.FrozenColumn()->viewport() ? view_.FrozenColumn()
                                                                        : nullptr;
    // With Alt the double-click edits the cell; without, the view opens the row.
    if (clicked != nullptr && mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::AltModifier)) {
      const QModelIndex index = clicked->indexAt(mouse->position().toPoint());
      handlers_.Guard([&] { EditCell(index); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marrowick
