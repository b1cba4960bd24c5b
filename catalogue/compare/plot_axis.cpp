#include "catalogue/compare/plot_axis.h"

#include <algorithm>
#include <cmath>

#include "catalogue/text/decimal_text.h"

namespace marrowick {
namespace {

// A round number near x > 0: 1, 2, 5 or 10 times a power of ten, the nearest one when
// rounding, else the smallest that is at least x.
double NiceNumber(double x, bool round) {
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  const double fraction = x / power;
  double nice = 10;
  if (round) {
    nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
  } else {
    nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  }
  return nice * power;
}

}  // namespace

std::string AxisScale::TickText(double value) const { return DecimalText(value, Decimals); }

AxisScale NiceScale(double low, double high, int wantedTicks) {
  AxisScale scale;
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
    low = 0;
    high = 1;
  }
  wantedTicks = std::max(wantedTicks, 2);
  // A span too narrow for its values to be told apart by the steps of a double is
  // treated as one value.
  if (high - low <= std::max(std::fabs(low), std::fabs(high)) * 1e-12) {
    const double middle = low / 2 + high / 2;
    const double widen = middle == 0 ? 1 : std::fabs(middle) / 10;
    low = middle - widen;
    high = middle + widen;
  }
  const double step = NiceNumber(NiceNumber(high - low, false) / (wantedTicks - 1), true);
  scale.Step = step;
  scale.Min = std::floor(low / step) * step;
  scale.Max = std::ceil(high / step) * step;
  if (!std::isfinite(scale.Min) || !std::isfinite(scale.Max) || !std::isfinite(step)) {
    // Values near the largest a double holds: the bounds themselves, without steps.
    scale.Min = low;
    scale.Max = high;
    scale.Step = high / 2 - low / 2;
    scale.Decimals = 0;
    scale.Ticks = {low, high};
    return scale;
  }
  scale.Decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 15);
  const long long count = std::llround(scale.Max / step - scale.Min / step);
  for (long long i = 0; i <= count && i <= 100; ++i) {
    // Each tick from its own multiple of the step, so that no rounding error builds up.
    double tick = std::round(scale.Min / step + static_cast<double>(i)) * step;
    if (std::fabs(tick) < step / 2) tick = 0;
    scale.Ticks.push_back(tick);
  }
  return scale;
}

}  // namespace marrowick
