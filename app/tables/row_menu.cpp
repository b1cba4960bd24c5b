#include "app/tables/row_menu.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

namespace marrowick {

void RowMenu::Add(RowMenuPlace place, QAction* action) {
  Add(place, [action](QMenu& menu, const ReportRow*) { menu.addAction(action); });
}

void RowMenu::Add(RowMenuPlace place, Entry entry) {
  // Kept in the order of places, and of adding within a place.
  const auto after = std::upper_bound(entries_.begin(), entries_.end(), place,
                                      [](RowMenuPlace wanted, const Placed& placed) { return wanted < placed.Place; });
  entries_.insert(after, Placed{place, std::move(entry)});
}

QMenu* RowMenu::Build(QWidget* parent, const ReportRow* row) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName("RowMenu");
  for (const Placed& entry : entries_) {
    // The references and the definition's own commands stand apart from the commands
    // on the chosen rows.
    const bool apart = entry.Place >= RowMenuPlace::References;
    const qsizetype before = menu->actions().size();
    if (apart && before > 0 && !menu->actions().last()->isSeparator()) menu->addSeparator();
    entry.Adds(*menu, row);
    // A separator that nothing followed goes again.
    if (apart && menu->actions().size() == before + 1 && menu->actions().last()->isSeparator()) {
      menu->removeAction(menu->actions().last());
    }
  }
  return menu;
}

}  // namespace marrowick
