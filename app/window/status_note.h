// What the last command did ("Saved 12 definitions in 2 archives"), shown in the status
// bar before the counts for a while, so that a save, an export or an undo of the last
// save is confirmed where the user looks.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace marrowick {

class StatusNote : public QObject {
  Q_OBJECT

 public:
  // How long a note shows.
  static constexpr int ShownMilliseconds = 15000;

  StatusNote();

  void Show(const QString& text);
  // The note shown now; empty once it has gone.
  const QString& Text() const { return text_; }

 signals:
  void changed();

 private:
  QString text_;
  QTimer timer_;
};

}  // namespace marrowick
