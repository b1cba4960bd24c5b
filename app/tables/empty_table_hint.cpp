/*
 * Lays a child widget over the view's viewport and recomputes its place and visibility in one
 * method, Follow. Model signals reach it through the event loop, viewport moves and resizes
 * directly through an event filter. A change in the condition alone sends no signal, so whoever
 * changes it must call Follow.
 */
#include "app/tables/empty_table_hint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace marrowick {

EmptyTableHint::EmptyTableHint(QAbstractItemView& view, const QString& text, std::function<bool()> shown)
    : QWidget(&view), view_(view), text_(text), shown_(std::move(shown)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(text);
  view.viewport()->installEventFilter(this);
  // The model is taken once, here: the view needs its model before the hint is made, or row
  // changes go unnoticed.
  const QAbstractItemModel* model = view.model();
  // Once the change is over: a load or a close changes the rows before the condition.
  if (model != nullptr) {
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyTableHint::Follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyTableHint::Follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyTableHint::Follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &EmptyTableHint::Follow, Qt::QueuedConnection);
  }
  Follow();
}

void EmptyTableHint::Follow() {
  const QAbstractItemModel* model = view_.model();
  const bool empty = model == nullptr || model->rowCount() == 0;
  // Viewport and hint are both children of the view, so the geometry needs no mapping.
  setGeometry(view_.viewport()->geometry());
  // The condition is asked only when there are no rows.
  setVisible(empty && shown_());
  raise();  // above a frozen column laid over the viewport
}

bool EmptyTableHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) Follow();
  return QWidget::eventFilter(watched, event);
}

void EmptyTableHint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace marrowick
