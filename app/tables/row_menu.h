// The menu of a table's rows (a right-click on a row, or the menu key), built from a
// table of entries each in its place: Open, Compare, Change values, Copy, the
// references of the row (Go to ..., Used by (N)), then commands on the definition.
// An entry is either an action, offered as it is, or a function that adds the actions
// that fit the row the menu is about (the row pointed at). Adding a command is one
// line: Add(RowMenuPlace::Definition, action).
#pragma once

#include <functional>
#include <vector>

#include "catalogue/listing/report_view.h"

class QAction;
class QMenu;
class QWidget;

namespace marrowick {

// Where an entry goes in the menu, from the top; entries of one place in the order added.
enum class RowMenuPlace { Open, Compare, ChangeValues, Copy, References, Definition };

class RowMenu {
 public:
  // Adds to menu the actions that fit row (nullptr when the menu is about the chosen
  // rows rather than one row pointed at).
  using Entry = std::function<void(QMenu& menu, const ReportRow* row)>;

  void Add(RowMenuPlace place, QAction* action);
  void Add(RowMenuPlace place, Entry entry);
  bool Empty() const { return entries_.empty(); }

  // The menu about row; owned by the caller. Places that add nothing leave no separator.
  QMenu* Build(QWidget* parent, const ReportRow* row) const;

 private:
  struct Placed {
    RowMenuPlace Place;
    Entry Adds;
  };
  std::vector<Placed> entries_;
};

}  // namespace marrowick
