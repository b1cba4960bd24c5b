// A preview of changes that came from elsewhere (File > Import changes), shown before
// anything changes: what the file changes, what it leaves out and why, and the lines
// and columns it could not apply; "Apply" takes the changes.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "catalogue/changes/value_changes.h"

namespace marrowick {

class ChangePreviewDialog : public QDialog {
 public:
  // name: the dialog's object name; caption: its title; intro: a line above the
  // preview. "Apply" ("ChangeApply") works only when something changes.
  ChangePreviewDialog(const char* name, const QString& caption, const QString& intro, const ValueChangePreview& preview,
                      const QStringList& notes, QWidget* parent = nullptr);
};

}  // namespace marrowick
