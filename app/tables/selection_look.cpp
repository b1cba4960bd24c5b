/*
 * Gives a view's selection the same colours with and without the focus, through the view's
 * palette, and paints a frame over the current cell.
 */
#include "app/tables/selection_look.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPalette>

namespace marrowick {

void KeepSelectionColours(QWidget& view) {
  QPalette palette = view.palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  view.setPalette(palette);
}

void DrawCurrentCellFrame(QAbstractItemView& view, bool focused) {
  const QModelIndex current = view.currentIndex();
  if (!focused || !current.isValid()) return;
  const QRect cell = view.visualRect(current);
  if (!cell.isValid() || !view.viewport()->rect().intersects(cell)) return;
  QPainter painter(view.viewport());
  // The text's colour: it stands out on the selection's colour and on the table's.
  QPen pen(view.palette().color(QPalette::Active, QPalette::Text), 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The pen is 2 wide and centred on its path, so each edge moves in by 1 to stay inside the cell:
  // 100 wide, the left line covers 0 to 2 and the right one 98 to 100.
  painter.drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
}

}  // namespace marrowick
