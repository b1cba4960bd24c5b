#include "app/archives/load_progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>

#include "app/dialogs/message_text.h"

namespace marrowick {

LoadProgress::LoadProgress(QWidget* parent) : parent_(parent) {
  started_.start();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

LoadProgress::~LoadProgress() { QGuiApplication::restoreOverrideCursor(); }

void LoadProgress::BeforeLoad(const std::string& path) {
  const QString shownPath = MessageText(path);
  if (dialog_ == nullptr) {
    const bool large = QFileInfo(shownPath).size() >= LargeArchiveBytes;
    if (!large && started_.elapsed() < ShowAfterMilliseconds) return;
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName("LoadProgress");
    dialog_->setWindowTitle(QCoreApplication::applicationName());
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 0);  // the number of archives still to read is not known here
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
  }
  dialog_->setLabelText(QCoreApplication::translate("LoadProgress", "Reading %1").arg(QFileInfo(shownPath).fileName()));
  dialog_->show();
  // Let the dialog paint; user input waits, since the load runs to its end first.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace marrowick
