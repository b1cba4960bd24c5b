// What the window shows while a save waits for another program that is writing the
// same archive: a progress dialog that names that program, with a button to give up.
#pragma once

#include <memory>
#include <string>

#include "archive/write/archive_lock.h"

class QProgressDialog;
class QWidget;

namespace marrowick {

class SaveWait {
 public:
  // archive: the path of the archive the save writes.
  SaveWait(QWidget* parent, std::string archive);
  ~SaveWait();
  SaveWait(const SaveWait&) = delete;
  SaveWait& operator=(const SaveWait&) = delete;

  // The lock options of the save: told that it waits, the dialog shows; while it waits,
  // the window's events run and "Cancel" gives the wait up.
  archive::LockOptions Options();

  // The dialog while the save waits; nullptr before and after.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  void Show(const archive::LockHolder& holder);

  QWidget* parent_;
  std::string archive_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace marrowick
