// Changing one value of a listing in its cell: F2, or a double-click with Alt held,
// opens an editor on the cell (a plain double-click still opens the row on the Edit
// Page); Return applies the text, and so does leaving the cell; Esc gives it up. Tab
// stays in the editor. Whether the cell can be changed is asked before the editor
// opens; what a change does is the window's to say.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include "catalogue/listing/report_view.h"

class QAbstractItemDelegate;
class QModelIndex;
class QTableView;

namespace marrowick {

class FrozenColumnView;
class ShownTable;

class CellValueEditor : public QObject {
 public:
  struct Handlers {
    // Why the cell of row in column cannot be changed in place, or nothing.
    std::function<std::optional<QString>(const ReportRow& row, int column)> WhyNot;
    // The editor's text, confirmed for the cell of row in column.
    std::function<void(const ReportRow& row, int column, const QString& text)> Apply;
    // Tells the user why a cell was not opened.
    std::function<void(const QString& message)> Refuse;
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // Edits the cells of table, shown in view (and its frozen columns). Both must
  // outlive this object.
  CellValueEditor(ShownTable& table, FrozenColumnView& view, Handlers handlers);
  ~CellValueEditor() override;

  // Opens the editor on the cell with the focus (F2); true when it opened.
  bool EditCurrentCell();
  // Opens the editor on the cell at index of the view's model, which becomes current.
  bool EditCell(const QModelIndex& index);
  // The editor while one is open, else nullptr.
  QWidget* Editor() const;
  // Applies the text of an open editor and closes it, as Return does: before anything
  // else changes the rows.
  void Finish();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Delegate;
  // The editor's text, taken as the editor closes; applied once it has closed.
  void Take(const QModelIndex& index, const QString& text);
  void Closed(bool confirmed);

  ShownTable& table_;
  FrozenColumnView& view_;
  Handlers handlers_;
  Delegate* delegate_;
  Delegate* frozenDelegate_;
  // What the views drew their cells with before, given back when this goes.
  QAbstractItemDelegate* previousDelegate_;
  QAbstractItemDelegate* previousFrozenDelegate_;
  QPersistentModelIndex edited_;
  std::optional<QString> taken_;
};

}  // namespace marrowick
