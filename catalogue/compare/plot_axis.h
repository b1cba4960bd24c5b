// The range and ticks of a plot's axis: round numbers that take in every value.
#pragma once

#include <string>
#include <vector>

namespace marrowick {

struct AxisScale {
  double Min = 0;
  double Max = 1;
  double Step = 0.2;          // between two ticks: 1, 2 or 5 times a power of ten
  int Decimals = 1;           // digits after the point that the ticks' texts need
  std::vector<double> Ticks;  // Min, Min + Step, ... Max

  // A tick's text: DecimalText with Decimals digits ("0", "250", "0.5").
  std::string TickText(double value) const;
};

// The scale that takes in low to high (finite, low <= high) with about wantedTicks
// ticks: Min and Max are the multiples of Step at or just outside low and high. A range
// of one value is widened around it (by a tenth of it, or by 1 around zero); so is
// one too narrow for a double to step through. Non-finite bounds give 0 to 1.
AxisScale NiceScale(double low, double high, int wantedTicks = 6);

}  // namespace marrowick
