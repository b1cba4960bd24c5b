/*
 * Draws a computed ScatterPlot as a Qt Charts chart and turns mouse positions back into indexes of
 * the plot's points. ShowPlot rebuilds places_ and tips_, both indexed by point, and empties
 * selected_, which holds such indexes. Hit testing goes through PositionOf, which asks the current
 * chart where a point lies, so picking follows a resize. A press, its moves and its release share
 * pressed_, pressedAt_ and band_. The release decides between click and rubber band, updates the
 * selection and only then emits its signal.
 */
#include "app/panels/scatter_chart_view.h"

#include <map>

#include <QApplication>
#include <QChart>
#include <QHelpEvent>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include "app/dialogs/message_text.h"

namespace marrowick {
namespace {

// At most this many points are named in one hover text.
constexpr int TipLines = 12;
// Both the size of the picture Mark paints and the marker size of the series; keeping them equal
// lets the picture show unscaled.
constexpr qreal MarkerSize = 9;

QValueAxis* AxisOf(const AxisScale& scale, const std::string& caption) {
  auto* axis = new QValueAxis;
  axis->setRange(scale.Min, scale.Max);
  // The ticks of the plot's own scale, so that the window shows what the SVG shows.
  axis->setTickType(QValueAxis::TicksDynamic);
  // Dynamic ticks count from the anchor, so anchoring at Min puts the first tick on the end of the
  // axis: Min 50 and Step 25 give 50, 75, 100.
  axis->setTickAnchor(scale.Min);
  axis->setTickInterval(scale.Step);
  // Only %1 is a place marker here, so 2 decimals give the printf format "%.2f".
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(scale.Decimals));
  axis->setTitleText(Latin1(caption));
  return axis;
}

// A point's mark as a picture: a disc of colour with a thin rim of rim.
QImage Mark(const QColor& colour, const QColor& rim) {
  QImage mark(static_cast<int>(MarkerSize), static_cast<int>(MarkerSize), QImage::Format_ARGB32_Premultiplied);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(rim, 1));
  painter.setBrush(colour);
  // The half pixel inset leaves room for the rim: with a size of 9 the ellipse runs from 0.5 to
  // 8.5, and the pen, half a pixel to either side, reaches exactly 0 and 9 without being cut off.
  painter.drawEllipse(QRectF(0.5, 0.5, MarkerSize - 1, MarkerSize - 1));
  return mark;
}

QScatterSeries* NewSeries(const QString& name, std::uint32_t colour) {
  auto* series = new QScatterSeries;
  series->setName(name);
  series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  series->setMarkerSize(MarkerSize);
  // fromRgb ignores the alpha byte, so a plain 0xRRGGBB value comes out opaque.
  series->setColor(QColor::fromRgb(colour));
  // Marks drawn as pictures, which is faster than Qt Charts' own. It still keeps a
  // graphics item for every point, and without a pen their outlines are not stroked.
  series->setPen(Qt::NoPen);
  series->setLightMarker(Mark(QColor::fromRgb(colour), Qt::white));
  series->setSelectedLightMarker(Mark(Qt::black, Qt::white));
  return series;
}

}  // namespace

ScatterChartView::ScatterChartView(QWidget* parent)
    : QChartView(new QChart, parent), band_(new QRubberBand(QRubberBand::Rectangle, viewport())) {
  setObjectName(QStringLiteral("scatterChart"));
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::NoRubberBand);
  chart()->setAnimationOptions(QChart::NoAnimation);
}

ScatterChartView::~ScatterChartView() = default;

void ScatterChartView::ShowPlot(const ScatterPlot& plot) {
  // A new chart, filled before it is shown: taking series and axes out of a chart on
  // screen and putting others in lays it out again at every step.
  auto* drawn = new QChart;
  drawn->setAnimationOptions(QChart::NoAnimation);
  drawn->legend()->setAlignment(Qt::AlignRight);
  // These go together, since indexes of the previous plot mean nothing in the new one. The
  // selection is therefore lost here, and a caller that wants it back has to call SelectPoints
  // again.
  places_.clear();
  tips_.clear();
  selected_.clear();

  drawn->setTitle(Latin1(plot.Title));
  QValueAxis* x = AxisOf(plot.X, plot.XCaption);
  QValueAxis* y = AxisOf(plot.Y, plot.YCaption);
  drawn->addAxis(x, Qt::AlignBottom);
  drawn->addAxis(y, Qt::AlignLeft);

  std::vector<QScatterSeries*> series;
  for (const PlotCategory& category : plot.Categories) {
    series.push_back(NewSeries(Latin1(category.Name) + QStringLiteral(" (%1)").arg(category.Points), category.Colour));
  }
  // Without categories there must still be one series, because the loop below puts a point with a
  // negative Category into series 0.
  if (series.empty()) series.push_back(NewSeries(Latin1(plot.YCaption), ScatterPlot::PointColour));
  // The points are gathered per series and handed over in one replace, rather than having the
  // series announce each point added.
  std::vector<QList<QPointF>> values(series.size());
  places_.reserve(plot.Points.size());
  for (const PlotPoint& point : plot.Points) {
    const std::size_t at = point.Category >= 0 ? static_cast<std::size_t>(point.Category) : 0;
    const QPointF value(point.X, point.Y);
    // The size before the append is the point's index within its series: the third point of a
    // category gets Index 2, whatever its index in the plot. SelectPoints relies on this.
    places_.push_back({series[at], static_cast<int>(values[at].size()), value});
    values[at].append(value);
    tips_.append(Latin1(plot.PointText(point)));
  }
  for (std::size_t at = 0; at < series.size(); ++at) {
    series[at]->replace(values[at]);
    // A series has to be in the chart before an axis can be attached to it, and the axes were
    // added above for the same reason.
    drawn->addSeries(series[at]);
    series[at]->attachAxis(x);
    series[at]->attachAxis(y);
  }
  // The chosen points again, in a series of their own drawn last, so that no other
  // point hides them; it has no entry in the legend.
  chosen_ = NewSeries(QString(), ScatterPlot::PointColour);
  chosen_->setLightMarker(Mark(Qt::black, Qt::white));
  drawn->addSeries(chosen_);
  chosen_->attachAxis(x);
  chosen_->attachAxis(y);
  for (QLegendMarker* marker : drawn->legend()->markers(chosen_)) marker->setVisible(false);
  drawn->legend()->setVisible(!plot.Categories.empty());
  QChart* shown = chart();
  setChart(drawn);  // the view owns the new chart and gives up the one it showed
  // The old chart deletes its series and axes with it. By now places_ and chosen_ point into the
  // new chart.
  delete shown;
}

// Maps the value to the chart, then to the scene, then to the viewport, where mouse positions are
// given. An index out of range yields (0, 0), which looks like a real position, so check the index
// before relying on the result.
QPoint ScatterChartView::PositionOf(int point) const {
  if (point < 0 || point >= PointCount()) return {};
  const Place& place = places_[static_cast<std::size_t>(point)];
  return mapFromScene(chart()->mapToScene(chart()->mapToPosition(place.Value, place.Series)));
}

int ScatterChartView::PointAt(const QPoint& position) const {
  int nearest = -1;
  // Squared distances avoid a root. Starting one above 6 * 6 = 36 makes the strict comparison
  // accept a distance of exactly 6 pixels: an offset of (4, 4) gives 32 and is picked, (5, 4)
  // gives 41 and is not. Of equally near points the first in the plot wins.
  int nearestDistance = PickRadius * PickRadius + 1;
  for (int point = 0; point < PointCount(); ++point) {
    const QPoint offset = PositionOf(point) - position;
    const int distance = offset.x() * offset.x() + offset.y() * offset.y();
    if (distance < nearestDistance) {
      nearest = point;
      nearestDistance = distance;
    }
  }
  return nearest;
}

QList<int> ScatterChartView::PointsIn(const QRect& rectangle) const {
  QList<int> points;
  for (int point = 0; point < PointCount(); ++point) {
    // Points on the edge of the rectangle count as inside.
    if (rectangle.contains(PositionOf(point))) points.append(point);
  }
  return points;
}

QString ScatterChartView::TipAt(const QPoint& position) const {
  QStringList lines;
  int more = 0;
  for (int point = 0; point < PointCount(); ++point) {
    const QPoint offset = PositionOf(point) - position;
    // The same circle as in PointAt, so a point that shows its text is also within reach of a
    // click.
    if (offset.x() * offset.x() + offset.y() * offset.y() > PickRadius * PickRadius) continue;
    if (lines.size() < TipLines) {
      lines.append(tips_[point]);
    } else {
      // With 15 points in reach the tip holds 12 texts and "and 3 more".
      ++more;
    }
  }
  if (more > 0) lines.append(tr("and %1 more").arg(more));
  return lines.join(QLatin1Char('\n'));
}

void ScatterChartView::SelectPoints(const QList<int>& points) {
  std::map<QScatterSeries*, QList<int>> bySeries;
  // Gives every series that has points an entry, even an empty one, so that the loop below also
  // clears series in which nothing is chosen now.
  for (const Place& place : places_) bySeries[place.Series];
  selected_.clear();
  for (const int point : points) {
    if (point < 0 || point >= PointCount()) continue;
    const Place& place = places_[static_cast<std::size_t>(point)];
    bySeries[place.Series].append(place.Index);
    selected_.append(point);
  }
  QList<QPointF> chosen;
  for (auto& [series, indexes] : bySeries) {
    // selectPoints adds to what is selected already, so the old selection has to go first.
    series->deselectAllPoints();
    series->selectPoints(indexes);
  }
  for (const int point : selected_) chosen.append(places_[static_cast<std::size_t>(point)].Value);
  // chosen_ is null until the first ShowPlot.
  if (chosen_ != nullptr) chosen_->replace(chosen);
}

bool ScatterChartView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TipAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport());
    }
    return true;
  }
  return QChartView::viewportEvent(event);
}

void ScatterChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QChartView::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void ScatterChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The drag distance only decides when the band appears. Once it is visible it follows the mouse
  // even back close to the press; otherwise it would freeze there.
  if (!pressed_ || (!band_->isVisible() && (at - pressedAt_).manhattanLength() < QApplication::startDragDistance())) {
    QChartView::mouseMoveEvent(event);
    return;
  }
  band_->setGeometry(QRect(pressedAt_, at).normalized());
  band_->show();
  event->accept();
}

void ScatterChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  event->accept();
  if (band_->isVisible()) {
    band_->hide();
    // Normalized because a drag up or to the left gives a rectangle of negative size, which would
    // not match the area drawn.
    const QList<int> points = PointsIn(QRect(pressedAt_, event->position().toPoint()).normalized());
    SelectPoints(points);
    // Sent for an empty band too, which clears the selection.
    emit pointsSelected(points);
    return;
  }
  const int point = PointAt(event->position().toPoint());
  // Unlike an empty band, a click away from every point leaves the selection alone and emits
  // nothing.
  if (point < 0) return;
  SelectPoints({point});
  emit pointClicked(point);
}

}  // namespace marrowick
