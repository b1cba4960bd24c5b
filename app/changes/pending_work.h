// Work of another window part that waits to be saved beside the changes in the tables
// (the Files tab's file changes): Save All saves it too, and the questions about
// closing, reloading and ending the program ask about it.
#pragma once

#include <string>

#include <QString>

namespace marrowick {

class PendingWork {
 public:
  virtual ~PendingWork() = default;
  virtual bool AnyPending() const = 0;
  // What waits, as the status bar counts it: "3 file changes in 1 archive".
  virtual QString PendingText() const = 0;
  // Saves what waits; true when all of it was saved.
  virtual bool SaveAll() = 0;
  // Asks about what ending the program would lose, and saves or drops it as answered.
  virtual bool MayClose() = 0;
  virtual bool MayDropChangesOf(const std::string& archive) = 0;
  // The archive is closed or read again: what waits for it goes.
  virtual void ArchiveLeaving(const std::string& archive) = 0;
};

}  // namespace marrowick
