// A strip above the compare's table with a picture above each definition's column
// (the units' build pictures), following the columns as they are resized and scrolled.
// It hides itself while no definition compared has a picture.
#pragma once

#include <vector>

#include <QImage>
#include <QWidget>

class QLabel;
class QTableView;

namespace marrowick {

class ComparePictures : public QWidget {
 public:
  // The tallest a picture shows; a taller one is scaled down.
  static constexpr int MaxHeight = 96;

  // table must outlive the strip.
  ComparePictures(QTableView& table, QWidget* parent = nullptr);

  // pictures[i] above table column firstColumn + i; a null image shows nothing there.
  void Show(const std::vector<QImage>& pictures, int firstColumn);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();

  QTableView& table_;
  std::vector<QLabel*> labels_;
  int firstColumn_ = 0;
};

}  // namespace marrowick
