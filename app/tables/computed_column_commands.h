// The computed columns as the window offers them: every computed column of a listing
// (the built-in ones and the user's formulas, catalogue/computed/computed_listings.h) shows
// as a column of its table, in italics and read-only, and works wherever a column does
// (sort, filter, hide, compare, plot, export). View > "Build power..." sets what the
// units' build time is divided by, View > "Computed columns..." edits the formulas of
// the table in front; the window's settings keep both, the formulas per table.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QStringList>

#include "app/dialogs/formulas_dialog.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QMenu;
class QWidget;

namespace marrowick {

class ShownTable;
class WindowDialogs;
class WindowSettings;

class ComputedColumnCommands : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<ShownTable&(ListingKind)> TableOf;
    // The listing whose table is in front, if one is.
    std::function<std::optional<ListingKind>()> Front;
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // Adds the two commands to menu and shows the computed columns in the tables, with
  // the build power and formulas settings keeps (none: the defaults, and nothing is
  // remembered). To be made once the listings have their own columns, before the
  // window takes back the columns it remembers. Everything given must outlive this.
  ComputedColumnCommands(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings, QMenu& menu,
                         QWidget& window, Hooks hooks);

  QAction& BuildPowerAction() const { return *buildPower_; }
  QAction& FormulasAction() const { return *formulas_; }

  // Asks for the build power and takes it.
  void ChooseBuildPower();
  // Edits the formulas of kind's table until they can be taken or the user gives up.
  void EditFormulas(ListingKind kind);
  // What is wrong with formulas as kind's formulas; nothing when they can be taken,
  // with the formulas read put in read.
  std::optional<FormulasMistake> Check(ListingKind kind, const QStringList& formulas,
                                       std::vector<Formula>* read = nullptr) const;

 signals:
  // The cells of computed columns were worked out anew (another build power, other formulas).
  void computedChanged();

 private:
  // Each computed column of kind as a column of its table, and the table shown again.
  void ShowComputedColumns(ListingKind kind);
  void Restore();
  QString SettingsName(ListingKind kind) const;

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  WindowSettings* settings_;
  QWidget& window_;
  Hooks hooks_;
  QAction* buildPower_;
  QAction* formulas_;
};

}  // namespace marrowick
