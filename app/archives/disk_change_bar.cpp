/*
 * Builds a framed strip that starts hidden, and has ShowChanged set its text and visibility
 * together; pressing the button only runs the callback, so the bar stays up until a later call
 * passes an empty list.
 */
#include "app/archives/disk_change_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace marrowick {

DiskChangeBar::DiskChangeBar(std::function<void()> reload, QWidget* parent)
    : QFrame(parent), text_(new QLabel(this)), reload_(new QPushButton(this)) {
  setObjectName("DiskChangeBar");
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  // The tooltip colours set the bar apart from the window, and the Window colour is painted only
  // because autoFillBackground is on.
  palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  setPalette(palette);
  text_->setObjectName("DiskChangeText");
  reload_->setObjectName("DiskChangeReload");
  reload_->setText(QCoreApplication::translate("DiskChangeBar", "&Reload"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 2, 2);
  layout->addWidget(text_, 1);
  layout->addWidget(reload_);
  connect(reload_, &QPushButton::clicked, this, [reload = std::move(reload)] { reload(); });
  // An explicit hide keeps the bar from appearing along with its parent.
  hide();
}

void DiskChangeBar::ShowChanged(const QStringList& archiveNames) {
  if (archiveNames.isEmpty()) {
    hide();
    return;
  }
  // The locale joins the names: in English, a.ufo and b.hpi give "a.ufo and b.hpi changed on
  // disk".
  text_->setText(QCoreApplication::translate("DiskChangeBar", "%1 changed on disk")
                     .arg(QLocale().createSeparatedList(archiveNames)));
  text_->setToolTip(text_->text());
  show();
}

}  // namespace marrowick
