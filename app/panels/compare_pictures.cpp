/*
 * Keeps a row of labels lined up with the definition columns of a table. Show rebuilds the labels
 * and sets the strip's height, and Place positions them from the header's current geometry. Place
 * runs again whenever a column is resized, the header's layout changes, the table scrolls sideways
 * or the strip itself is resized.
 */
#include "app/panels/compare_pictures.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

namespace marrowick {

ComparePictures::ComparePictures(QTableView& table, QWidget* parent) : QWidget(parent), table_(table) {
  setObjectName("comparePictures");
  hide();
  QHeaderView* header = table.horizontalHeader();
  connect(header, &QHeaderView::sectionResized, this, [this] { Place(); });
  connect(header, &QHeaderView::geometriesChanged, this, [this] { Place(); });
  connect(table.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Place(); });
}

void ComparePictures::Show(const std::vector<QImage>& pictures, int firstColumn) {
  for (QLabel* label : labels_) delete label;
  labels_.clear();
  firstColumn_ = firstColumn;
  int height = 0;
  for (const QImage& picture : pictures) {
    auto* label = new QLabel(this);
    label->setObjectName("comparePicture");
    label->setAlignment(Qt::AlignCenter);
    // A null picture still gets its label, so that labels_[i] stays with column firstColumn_ + i.
    if (!picture.isNull()) {
      // Scaling keeps the proportions: a picture of 128 by 128 becomes 96 by 96. Smaller ones are
      // not enlarged.
      const QImage shown =
          picture.height() > MaxHeight ? picture.scaledToHeight(MaxHeight, Qt::SmoothTransformation) : picture;
      label->setPixmap(QPixmap::fromImage(shown));
      height = std::max(height, shown.height());
    }
    labels_.push_back(label);
  }
  // The tallest picture shown sets the height; with none it is 0 and the strip hides.
  setFixedHeight(height);
  setVisible(height > 0);
  Place();
}

void ComparePictures::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

void ComparePictures::Place() {
  // The strip and the table share their left edge; the columns start at the viewport's.
  const QHeaderView* header = table_.horizontalHeader();
  const int left = table_.viewport()->geometry().x();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const int column = firstColumn_ + static_cast<int>(i);
    QLabel* label = labels_[i];
    // sectionViewportPosition already includes the horizontal scroll, so a column scrolled out to
    // the left gets a negative position and its label is clipped by the strip.
    label->setGeometry(left + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
    // Labels added to a parent that is already visible stay hidden until shown explicitly.
    label->setVisible(label->pixmap().isNull() ? false : true);
  }
}

}  // namespace marrowick
