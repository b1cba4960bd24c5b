// A scatter plot drawn with Qt Charts: a series per category (one when no column
// colours the points), axes with the plot's round ticks, a point's text on hover, and
// picking: a click near a point picks it, a drag draws a rubber band that picks every
// point inside it. Points are the indexes of ScatterPlot::Points.
#pragma once

#include <vector>

#include <QChartView>
#include <QList>
#include <QPoint>
#include <QStringList>

#include "catalogue/compare/scatter_plot.h"

class QRubberBand;
class QScatterSeries;

namespace marrowick {

class ScatterChartView : public QChartView {
  Q_OBJECT

 public:
  // How near (in pixels) a click or the mouse must be to a point to pick it.
  static constexpr int PickRadius = 6;

  explicit ScatterChartView(QWidget* parent = nullptr);
  ~ScatterChartView() override;

  // Draws plot instead of what was drawn, on a new chart (chart() changes).
  void ShowPlot(const ScatterPlot& plot);

  int PointCount() const { return static_cast<int>(places_.size()); }
  // Where point is drawn, in the viewport's coordinates.
  QPoint PositionOf(int point) const;
  // The point nearest to position (viewport coordinates) within PickRadius, or -1.
  int PointAt(const QPoint& position) const;
  // The points drawn inside rectangle (viewport coordinates), in the plot's order.
  QList<int> PointsIn(const QRect& rectangle) const;
  // What hovering at position shows: the texts of the points under it, or nothing.
  QString TipAt(const QPoint& position) const;

  // Marks the points given as selected (and no others).
  void SelectPoints(const QList<int>& points);
  const QList<int>& SelectedPoints() const { return selected_; }

 signals:
  void pointClicked(int point);
  void pointsSelected(const QList<int>& points);

 protected:
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where a point of the plot lies among the series.
  struct Place {
    QScatterSeries* Series = nullptr;
    int Index = 0;  // in the series
    QPointF Value;
  };

  std::vector<Place> places_;
  QStringList tips_;
  QList<int> selected_;
  QScatterSeries* chosen_ = nullptr;  // the selected points, drawn over the others
  QRubberBand* band_ = nullptr;
  QPoint pressedAt_;
  bool pressed_ = false;
};

}  // namespace marrowick
