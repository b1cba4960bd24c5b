// A scatter plot as a self-contained SVG document: the window's export and the
// command line's plot write these same bytes for the same plot.
#pragma once

#include <string>

#include "catalogue/compare/scatter_plot.h"

namespace marrowick {

// The picture's size in SVG user units (pixels).
inline constexpr int PlotSvgWidth = 800;
inline constexpr int PlotSvgHeight = 560;

// The plot in UTF-8: title, grid, axes with their ticks and captions, one <circle>
// per point (and no other circle) with a <title> of the point's PointText, which
// browsers show on hover; a legend of the categories when a column colours the points,
// and SummaryText under the plot. Bytes of names and values are read as Latin-1 (byte
// b is U+00bb); the markup characters are escaped, and control bytes, which XML cannot
// hold, are written as their visible control pictures (U+2400 + b; 0x7F as U+2421).
// Numbers are written the same way in every locale, so equal plots give equal bytes.
std::string PlotSvg(const ScatterPlot& plot);

}  // namespace marrowick
