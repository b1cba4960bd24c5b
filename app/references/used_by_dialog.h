// The definitions that name one definition, listed to go to one of them: a double-click
// on an item (or Go to on the one chosen) closes the dialog with it chosen.
#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "catalogue/check/definition_references.h"

class QListWidget;

namespace marrowick {

class UsedByDialog : public QDialog {
 public:
  // referrers name name; each is an item "VELSCOUT (units, Weapon1)", a hidden copy
  // with its archive's name.
  UsedByDialog(const QString& name, const std::vector<Referrer>& referrers, QWidget* parent = nullptr);

  // The item chosen (its place in referrers), or -1.
  int Chosen() const;

 private:
  QListWidget* list_;
};

}  // namespace marrowick
