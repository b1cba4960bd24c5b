// The references between definitions as the window follows them: a cell whose key
// names another definition (catalogue/check/reference_keys.h) shows as a link;
// Ctrl+click on it, or the row menu's "Go to VEL_PULSE", selects that definition (the
// copy the game uses) in its table, bringing the table in front; Alt+Left goes back to
// where the last one came from. The row menu's "Used by (3)" lists the definitions that
// name the row's, each one a double-click away.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "app/tables/shown_table.h"
#include "catalogue/check/definition_references.h"
#include "catalogue/listing/workspace.h"

class QShortcut;
class QTableView;
class QWidget;

namespace marrowick {

class TableSheet;
class WindowDialogs;

class ReferenceCommands : public QObject {
 public:
  struct Hooks {
    std::function<TableSheet&(ListingKind)> SheetOf;
    // Brings the listing's sheet in front.
    std::function<void(ListingKind)> ShowSheet;
    // The listing whose sheet is in front, if one is.
    std::function<std::optional<ListingKind>()> Front;
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // Marks the links of the four listings' tables and adds the references to their row
  // menus. Everything given must outlive this.
  ReferenceCommands(Workspace& workspace, WindowDialogs& dialogs, QWidget& window, Hooks hooks);
  ~ReferenceCommands() override;

  // Selects definition in its table (in front), remembering from (a row of fromKind's
  // listing, when given) for Back; says why when it cannot be shown.
  void GoTo(const FoundDefinition& definition, ListingKind fromKind, const ReportRow* from);
  // Follows the reference of the cell of row (a row of kind's listing) in column: the
  // copy the game uses of what it names. Nothing for a cell that names nothing.
  void FollowCell(ListingKind kind, const ReportRow& row, int column);
  // Back to the row the last Go to left (Alt+Left); false when there is none.
  bool Back();
  // Lists what names row's definition, and goes to the one the user picks.
  void ShowUsedBy(ListingKind kind, const ReportRow& row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where a Go to came from.
  struct Left {
    ListingKind Kind;
    std::vector<RowPlace> Places;
  };

  void AddRowMenuEntries(ListingKind kind);
  // The listing and table whose viewport (of its view or its frozen columns) is viewport.
  const QTableView* ViewOfViewport(QObject* viewport, ListingKind* kind) const;

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  Hooks hooks_;
  std::vector<Left> back_;
  QShortcut* backShortcut_;
};

}  // namespace marrowick
