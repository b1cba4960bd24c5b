/*
 * Runs the command that makes a new archive, from its menu action to the signal that asks for it
 * to be opened. Run asks for the source, for a folder if one is to be packed, then for the target;
 * a cancel at any of these returns before anything is written. Made is emitted only once the write
 * has succeeded.
 */
#include "app/files/new_archive_command.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QAction>
#include <QDir>

#include "app/dialogs/message_text.h"
#include "app/dialogs/save_wait.h"
#include "app/dialogs/window_dialogs.h"
#include "app/files/file_dialogs.h"
#include "archive/write/archive_edit.h"
#include "archive/write/folder_pack.h"

namespace marrowick {

NewArchiveCommand::NewArchiveCommand(QWidget& window, WindowDialogs& dialogs, FileDialogs& fileDialogs,
                                     std::function<LineList()> open)
    : QObject(&window), window_(window), dialogs_(dialogs), fileDialogs_(fileDialogs), open_(std::move(open)) {
  action_ = new QAction(tr("&New archive..."), &window);
  action_->setObjectName("NewArchive1");
  connect(action_, &QAction::triggered, this, [this] {
    // An exception must not pass out of a slot into Qt's event loop, so a failure in Run ends here
    // as a message.
    try {
      Run();
    } catch (const std::exception& error) {
      dialogs_.ShowMessage(&window_, MessageText(error.what()));
    }
  });
}

void NewArchiveCommand::Run() {
  const NewArchiveSource source = fileDialogs_.AskNewArchiveSource(&window_);
  if (source == NewArchiveSource::Cancel) return;
  std::optional<QString> folder;
  if (source == NewArchiveSource::Folder) {
    folder = fileDialogs_.PickFolder(&window_, tr("Pack the folder"));
    if (!folder) return;
  }
  const std::optional<QString> picked = fileDialogs_.PickNewArchive(&window_);
  if (!picked) return;
  const std::string path = PathBytes(*picked);
  // An archive open in the window is not replaced under it: its tables and waiting
  // changes would then describe another file.
  std::error_code error;
  // Equal text catches the same spelling; equivalent catches another spelling of the same file.
  // With an error code it returns false rather than throwing, as when the target does not exist
  // yet.
  for (const std::string& opened : open_()) {
    if (opened == path || std::filesystem::equivalent(opened, path, error)) {
      dialogs_.ShowMessage(
          &window_,
          tr("%1 is open. Close it first to make a new archive in its place.").arg(QDir::toNativeSeparators(*picked)));
      return;
    }
  }
  // Stays as constructed when packing succeeds, so a default Status has to test as success below.
  // The inner block ends the wait before a message or Made follows.
  archive::Status made;
  {
    SaveWait wait(&window_, path);
    if (folder) {
      archive::FolderPackOptions options;
      options.lock = wait.Options();
      const auto packed = archive::PackFolder(PathBytes(*folder), path, options);
      if (!packed) made = packed.error();
    } else {
      // The save dialog has asked before replacing a file.
      made = archive::WriteEmptyArchive(path, true, wait.Options());
    }
  }
  if (!made) {
    dialogs_.ShowMessage(&window_, tr("The archive was not made: %1.").arg(MessageText(made.message())));
    return;
  }
  emit Made({path});
}

}  // namespace marrowick
