#include "store/write_back.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/path.h"
#include "store/errors.h"
#include "store/load_archive.h"
#include "store/pack_archive.h"
#include "store/process_archive.h"
#include "store/user_interface.h"

namespace marrowick {
namespace {

// Gives every slot whose path passes sameName a copy of entry's bytes; returns how
// many slots it changed.
template <typename SameName>
int ReplaceMatching(AllUnpacked& table, const UnPacked& entry, SameName sameName) {
  int replaced = 0;
  for (int i = 0; i < table.Count; ++i) {
    UnPacked& slot = SlotAt(table, i);
    if (!sameName(slot.UnpackedFile, entry.UnpackedFile)) continue;
    slot.Data = entry.Data.substr(0, static_cast<std::size_t>(entry.PFileSize));
    slot.PFileSize = entry.PFileSize;
    slot.IsDir = entry.IsDir;
    ++replaced;
  }
  return replaced;
}

std::string Joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) {
    if (!text.empty()) text += ", ";
    text += path;
  }
  return text;
}

}  // namespace

bool WriteBack(const UnPacked& entry) {
  // The edited bytes are copied from the entry, so they must all be there.
  if (entry.PFileSize < 0 || static_cast<std::size_t>(entry.PFileSize) > entry.Data.size()) {
    throw RangeError();
  }
  UserInterface& ui = CurrentUserInterface();
  const std::string& archivePath = entry.ParentFile;

  // On the heap and owned here, so that every block it holds is released however
  // the write-back ends, an error half-way through the load included.
  auto temporary = std::make_unique<AllUnpacked>();

  if (entry.Changed != 0) {
    const LoadReport load = LoadArchive(*temporary, archivePath, AllFiles);
    if (!load.Opened) {
      ui.ShowMessage("Could not save " + entry.UnpackedFile + ": the archive " + archivePath +
                     " cannot be opened. The archive was not changed.");
      return false;
    }
    // Packing without a file that could not be read would drop it from the archive.
    if (!load.UnreadableFiles.empty()) {
      const bool one = load.UnreadableFiles.size() == 1;
      ui.ShowMessage("Could not save " + entry.UnpackedFile + ": the archive " + archivePath +
                     (one ? " holds a file that cannot be read (" : " holds files that cannot be read (") +
                     Joined(load.UnreadableFiles) + "), and rewriting the archive would lose " +
                     (one ? "it" : "them") + ". The archive was not changed.");
      return false;
    }
  }

  // An exact match first; only when there is none, a match that ignores capitals:
  // paths inside an archive name the same entry whatever their capitals, as the game
  // itself looks them up.
  if (ReplaceMatching(*temporary, entry, std::equal_to<std::string_view>()) == 0 &&
      ReplaceMatching(*temporary, entry, archive::NamesEqual) == 0) {
    ui.ShowMessage("Could not save " + entry.UnpackedFile + ": the archive " + archivePath +
                   " holds no entry of that name. The archive was not changed.");
    return false;
  }

  switch (PackArchive(*temporary, archivePath)) {
    case PackOutcome::Packed:
      return true;
    case PackOutcome::NotStarted:
      // Pack mode itself stays silent here; a save must not end without a word.
      ui.ShowMessage("Could not save " + entry.UnpackedFile + ": a new archive could not be started at " +
                     archivePath + ". The archive was not changed.");
      return false;
    case PackOutcome::EntryRefused:
    case PackOutcome::PackFailed:
      // Pack mode has shown what the library refused.
      return false;
  }
  return false;
}

}  // namespace marrowick
