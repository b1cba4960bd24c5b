/*
 * Connects the archive lock's waiting to a progress dialog. Options() hands out two callbacks: one
 * shows who holds the lock, the other is asked whether to go on waiting and runs the window's
 * events meanwhile. Both work on the same dialog_, which stays null until the first report of a
 * wait, so a save that never waits shows nothing.
 */
#include "app/dialogs/save_wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include "app/dialogs/message_text.h"

namespace marrowick {

SaveWait::SaveWait(QWidget* parent, std::string archive) : parent_(parent), archive_(std::move(archive)) {}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// only declares that class.
SaveWait::~SaveWait() = default;

// Both callbacks capture this, so the SaveWait must outlive every use of the options returned.
archive::LockOptions SaveWait::Options() {
  archive::LockOptions options;
  options.self.program = "marrowick";
  options.onWait = [this](const archive::LockHolder& holder) { Show(holder); };
  options.keepWaiting = [this] {
    // Without this the dialog would neither paint nor notice a click on Cancel. The 15 is a limit
    // in milliseconds, so a steady stream of events cannot hold up the next try for long.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 15);
    return dialog_ == nullptr || !dialog_->wasCanceled();
  };
  return options;
}

void SaveWait::Show(const archive::LockHolder& holder) {
  if (!dialog_) {
    // No range: the dialog shows that something goes on, not how far.
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName("SaveWait");
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setRange(0, 0);
    // Without this QProgressDialog would hold itself back for its default delay before appearing.
    dialog_->setMinimumDuration(0);
    dialog_->setCancelButtonText(QCoreApplication::translate("SaveWait", "Cancel"));
  }
  const QString archive = QFileInfo(MessageText(archive_)).fileName();
  dialog_->setLabelText(QCoreApplication::translate("SaveWait", "Waiting for %1 to finish writing %2...")
                            .arg(MessageText(holder.Described()), archive));
  dialog_->show();
}

}  // namespace marrowick
