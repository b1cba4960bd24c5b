/*
 * Runs a formula's postfix program over a stack of doubles for one row. Numbers and operands are
 * pushed, and each operator puts its result in place of the values it takes: 6/2-1 holds 6 and 2,
 * then 3 and 1, then 2. The first step without a usable value ends the run with nothing.
 */
#include "catalogue/computed/formula.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace marrowick {

std::optional<double> Formula::Evaluate(std::span<const std::optional<double>> operands) const {
  // Formulas written by hand need a few places; a stack that deep lives on the stack.
  constexpr std::size_t InlineDepth = 32;
  std::array<double, InlineDepth> inlineStack;
  std::vector<double> heapStack;
  double* stack = inlineStack.data();
  // stackDepth_ is the greatest height counted as the steps were written, so the loop needs no
  // bound checks.
  if (stackDepth_ > InlineDepth) {
    heapStack.resize(stackDepth_);
    stack = heapStack.data();
  }
  std::size_t top = 0;
  for (const Step& step : program_) {
    double result = 0;
    switch (step.Op) {
      case Code::Number: stack[top++] = step.Value; continue;
      case Code::Operand:
        if (step.Argument >= operands.size() || !operands[step.Argument]) return std::nullopt;
        stack[top++] = *operands[step.Argument];
        continue;
      case Code::Negate: stack[top - 1] = -stack[top - 1]; continue;
      case Code::Add: result = stack[top - 2] + stack[top - 1]; break;
      case Code::Subtract: result = stack[top - 2] - stack[top - 1]; break;
      case Code::Multiply: result = stack[top - 2] * stack[top - 1]; break;
      case Code::Divide:
        if (stack[top - 1] == 0) return std::nullopt;
        result = stack[top - 2] / stack[top - 1];
        break;
      case Code::Min:
      case Code::Max: {
        double* first = stack + top - step.Argument;
        result = step.Op == Code::Min ? *std::min_element(first, stack + top) : *std::max_element(first, stack + top);
        top -= step.Argument;
        stack[top++] = result;
        continue;
      }
    }
    // A value beyond what a double holds stays nothing, whatever follows.
    if (!std::isfinite(result)) return std::nullopt;
    // Only the two-value operators get here; the other steps continue above.
    --top;
    stack[top - 1] = result;
  }
  // A default-made Formula has no steps: top stays 0 and the value is nothing.
  return top == 1 ? std::optional<double>(stack[0]) : std::nullopt;
}

}  // namespace marrowick
