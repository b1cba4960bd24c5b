/*
 * Draws a finished scatter plot as one SVG text, from the background up. PlotSvg sets the frame
 * first, since Place maps values to picture coordinates from its edges, then appends grid, frame,
 * ticks, captions, points, legend and summary; SVG paints later elements over earlier ones, so
 * this order decides what covers what. Text and Line write their arguments as given, so names,
 * captions and other texts go through Xml before they are passed in.
 */
#include "catalogue/compare/plot_svg.h"

#include <cstdio>
#include <string_view>

#include "catalogue/text/decimal_text.h"
#include "catalogue/text/text_encoding.h"

namespace marrowick {
namespace {

// The frame of the plot inside the picture, with room for the legend on the right
// when there is one.
struct Frame {
  // Left leaves room for the Y caption at x 22 and the tick texts that end at x 72. Bottom is 560
  // - 84 = 476, above the tick texts at 495, the X caption at 518 and the summary at 546. Right
  // stays 0 until PlotSvg sets it.
  double Left = 80;
  double Top = 48;
  double Right = 0;
  double Bottom = PlotSvgHeight - 84;
};

constexpr double LegendWidth = 190;
constexpr double PointRadius = 4;
constexpr std::size_t LegendNameBytes = 24;

// A coordinate or length: at most two decimals, no trailing zeros.
std::string Number(double value) { return ShortDecimalText(value, 2); }

// Bytes as XML character data or attribute text (see PlotSvg).
std::string Xml(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and fall under the test for
    // control bytes.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Written as references because an XML parser turns a raw tab or line end in an attribute
      // into a blank, and a raw CR in text into a line feed.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (byte < 0x20) {
          AppendUtf8(out, 0x2400 + byte);
        } else if (byte == 0x7F) {
          // 0x2400 + 0x7F would lie outside the control pictures, so this byte needs a case of its
          // own.
          AppendUtf8(out, 0x2421);
        } else {
          AppendUtf8(out, byte);
        }
    }
  }
  return out;
}

std::string Colour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Where a value lies along an axis drawn from `from` (its Min) to `to` (its Max).
double Place(const AxisScale& axis, double value, double from, double to) {
  const double span = axis.Max - axis.Min;
  // Written with ! so that a span that is NaN also takes the middle, and nothing is divided by
  // zero.
  if (!(span > 0)) return (from + to) / 2;
  // from may exceed to: for Y, 25 on an axis from 0 to 100 gives 476 + 0.25 * (48 - 476) = 369.
  return from + (value - axis.Min) / span * (to - from);
}

std::string Text(double x, double y, std::string_view attributes, std::string_view content) {
  std::string out = "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"";
  if (!attributes.empty()) out += " " + std::string(attributes);
  return out + ">" + std::string(content) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2) {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) +
         "\"/>\n";
}

}  // namespace

std::string PlotSvg(const ScatterPlot& plot) {
  Frame frame;
  const bool legend = !plot.Categories.empty();
  frame.Right = PlotSvgWidth - (legend ? LegendWidth : 24);
  const auto px = [&](double x) { return Place(plot.X, x, frame.Left, frame.Right); };
  // SVG's y grows downwards, so Min goes to Bottom.
  const auto py = [&](double y) { return Place(plot.Y, y, frame.Bottom, frame.Top); };

  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      std::to_string(PlotSvgWidth) + "\" height=\"" + std::to_string(PlotSvgHeight) + "\" viewBox=\"0 0 " +
      std::to_string(PlotSvgWidth) + " " + std::to_string(PlotSvgHeight) +
      "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + Xml(plot.Title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += Text(PlotSvgWidth / 2.0, 28, "text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\"", Xml(plot.Title));

  // Grid lines at the ticks, then the frame, tick marks and tick texts.
  svg += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
  for (const double tick : plot.X.Ticks) svg += Line(px(tick), frame.Top, px(tick), frame.Bottom);
  for (const double tick : plot.Y.Ticks) svg += Line(frame.Left, py(tick), frame.Right, py(tick));
  svg += "</g>\n";
  svg += "<rect x=\"" + Number(frame.Left) + "\" y=\"" + Number(frame.Top) + "\" width=\"" +
         Number(frame.Right - frame.Left) + "\" height=\"" + Number(frame.Bottom - frame.Top) +
         "\" fill=\"none\" stroke=\"#404040\" stroke-width=\"1\"/>\n";
  svg += "<g stroke=\"#404040\" stroke-width=\"1\">\n";
  for (const double tick : plot.X.Ticks) svg += Line(px(tick), frame.Bottom, px(tick), frame.Bottom + 5);
  for (const double tick : plot.Y.Ticks) svg += Line(frame.Left - 5, py(tick), frame.Left, py(tick));
  svg += "</g>\n";
  svg += "<g fill=\"#202020\">\n";
  for (const double tick : plot.X.Ticks) {
    svg += Text(px(tick), frame.Bottom + 19, "text-anchor=\"middle\"", Xml(plot.X.TickText(tick)));
  }
  for (const double tick : plot.Y.Ticks) {
    svg += Text(frame.Left - 8, py(tick) + 4, "text-anchor=\"end\"", Xml(plot.Y.TickText(tick)));
  }
  svg += "</g>\n";

  // The axes' captions: X under the tick texts, Y turned along its axis.
  const double middleX = (frame.Left + frame.Right) / 2;
  const double middleY = (frame.Top + frame.Bottom) / 2;
  svg += Text(middleX, frame.Bottom + 42, "text-anchor=\"middle\" font-size=\"13\"", Xml(plot.XCaption));
  // The turn is about the text's own anchor, (22, 262), so the caption stays where it is placed.
  svg +=
      Text(22, middleY, "text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 22 " + Number(middleY) + ")\"",
           Xml(plot.YCaption));

  svg += "<g fill-opacity=\"0.85\" stroke=\"#ffffff\" stroke-width=\"0.75\">\n";
  for (const PlotPoint& point : plot.Points) {
    // A negative Category means that no column colours the points; any other is an index into
    // Categories.
    const std::uint32_t colour = point.Category >= 0 ? plot.Categories[static_cast<std::size_t>(point.Category)].Colour
                                                     : ScatterPlot::PointColour;
    svg += "<circle cx=\"" + Number(px(point.X)) + "\" cy=\"" + Number(py(point.Y)) + "\" r=\"" + Number(PointRadius) +
           "\" fill=\"" + Colour(colour) + "\"><title>" + Xml(plot.PointText(point)) + "</title></circle>\n";
  }
  svg += "</g>\n";

  if (legend) {
    const double x = frame.Right + 20;
    double y = frame.Top + 4;
    svg += "<g>\n";
    svg += Text(x, y + 8, "font-weight=\"bold\"", Xml(plot.ColourCaption));
    for (const PlotCategory& category : plot.Categories) {
      y += 20;
      std::string name = category.Name;
      // A name of 30 bytes keeps 21 and gets three dots. The cut comes before Xml, where a byte is
      // still a character, so it cannot split an entity or a UTF-8 sequence.
      if (name.size() > LegendNameBytes) name = name.substr(0, LegendNameBytes - 3) + "...";
      svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"10\" height=\"10\" fill=\"" +
             Colour(category.Colour) + "\"/>\n";
      svg += Text(x + 16, y + 9, {}, Xml(name + " (" + std::to_string(category.Points) + ")"));
    }
    svg += "</g>\n";
  }

  svg += Text(frame.Left, PlotSvgHeight - 14, "fill=\"#404040\"", Xml(plot.SummaryText()));
  svg += "</svg>\n";
  return svg;
}

}  // namespace marrowick
