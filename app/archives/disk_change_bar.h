// The bar above the tables that says which opened archives another program has changed
// on disk since this window last read or wrote them, with a button to read them again.
#pragma once

#include <functional>

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;

namespace marrowick {

class DiskChangeBar : public QFrame {
 public:
  // reload runs when the bar's button is pressed.
  DiskChangeBar(std::function<void()> reload, QWidget* parent);

  // Shows the names of the changed archives ("sample-mod.ufo changed on disk"), or hides
  // the bar when there are none.
  void ShowChanged(const QStringList& archiveNames);

  QLabel* Text() const { return text_; }
  QPushButton* ReloadButton() const { return reload_; }

 private:
  QLabel* text_;
  QPushButton* reload_;
};

}  // namespace marrowick
