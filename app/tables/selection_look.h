// How a table shows what is chosen and where the keys go, also when another control has
// the focus: the selection keeps the colours it has with the focus (a click on a plot
// point or typing in the filter line leaves the chosen rows in sight), and the current
// cell gets a frame while its table has the focus.
#pragma once

class QAbstractItemView;
class QWidget;

namespace marrowick {

// view's selection keeps its focused colours while view does not have the focus.
void KeepSelectionColours(QWidget& view);

// Draws the frame of view's current cell over what view drew, while focused. Call it
// from view's paintEvent, after the base class's.
void DrawCurrentCellFrame(QAbstractItemView& view, bool focused);

}  // namespace marrowick
