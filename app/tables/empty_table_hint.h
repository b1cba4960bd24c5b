// A line of text painted over an empty table, telling what to do to fill it ("Open an
// archive with Ctrl+O, or drop one here"). It lies over the table's viewport (and over
// a frozen column laid on it), lets every click through, and shows while the table has
// no rows and the condition it is given holds.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QAbstractItemView;

namespace marrowick {

class EmptyTableHint : public QWidget {
 public:
  // Shows text over view while view has no rows and shown() is true. view owns the hint.
  EmptyTableHint(QAbstractItemView& view, const QString& text, std::function<bool()> shown);

  const QString& Text() const { return text_; }
  // Shows or hides the hint as the table and the condition now stand.
  void Follow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QAbstractItemView& view_;
  QString text_;
  std::function<bool()> shown_;
};

}  // namespace marrowick
