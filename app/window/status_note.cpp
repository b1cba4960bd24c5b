/*
 * Show restarts the one single-shot timer, so a later note gets its full time before the timeout
 * clears it.
 */
#include "app/window/status_note.h"

namespace marrowick {

StatusNote::StatusNote() {
  timer_.setSingleShot(true);
  timer_.setInterval(ShownMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] {
    text_.clear();
    emit changed();
  });
}

void StatusNote::Show(const QString& text) {
  text_ = text;
  timer_.start();
  emit changed();
}

}  // namespace marrowick
