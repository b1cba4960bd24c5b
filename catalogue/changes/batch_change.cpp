/*
 * Checks a batch of requests as a whole, then works out what each makes of every given definition,
 * without touching the definitions. PreviewBatch tests the requests with BatchRequestProblem first
 * and stops at the first that cannot run. After that it hands ApplyOperation to a
 * ValueChangeBuilder, which supplies the old value and records in the preview the new value or the
 * reason for leaving it out.
 */
#include "catalogue/changes/batch_change.h"

#include <algorithm>

#include "catalogue/changes/value_arithmetic.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"

namespace marrowick {
namespace {

// A single row with a section makes the whole batch count as sectioned when keys are checked; no
// rows count as not sectioned.
bool IsSectionedView(const ReportView& view, std::span<const int> rows) {
  return std::any_of(rows.begin(), rows.end(), [&view](int row) { return view.Row(row).Section >= 0; });
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::optional<std::string> BatchRequestProblem(const BatchRequest& request, bool sectioned) {
  if (auto reason = KeyNotEditable(request.Key, sectioned)) return reason;
  // Checks the trimmed text because ApplyOperation writes the operand trimmed too.
  if (request.Operation == BatchOperation::SetTo) return ValueNotWritable(TrimBlanks(request.Operand));
  if (!ReadDecimal(request.Operand)) {
    const char* verb = request.Operation == BatchOperation::Add ? "add" : "multiply by";
    return "the value to " + std::string(verb) + " must be a number, not " + Quoted(request.Operand);
  }
  return std::nullopt;
}

ComputedValue ApplyOperation(const BatchRequest& request, std::string_view oldValue, bool hadKey) {
  ComputedValue result;
  if (request.Operation == BatchOperation::SetTo) {
    result.Value = std::string(TrimBlanks(request.Operand));
    return result;
  }
  // Tested before the number is read, so that a missing or blank value is reported as NoValue and
  // not as NotANumber.
  if (!hadKey || TrimBlanks(oldValue).empty()) {
    result.Kind = LeftOutKind::NoValue;
    result.Reason = "no value to " + std::string(request.Operation == BatchOperation::Add ? "add to" : "multiply");
    return result;
  }
  const std::optional<ExactDecimal> old = ReadDecimal(oldValue);
  if (!old) {
    result.Kind = LeftOutKind::NotANumber;
    result.Reason = Quoted(TrimBlanks(oldValue)) + " is not a number";
    return result;
  }
  // PreviewBatch has refused operands that are no number by now, so an empty result here comes
  // from the arithmetic.
  const std::optional<ExactDecimal> operand = ReadDecimal(request.Operand);
  const std::optional<ExactDecimal> computed =
      !operand
          ? std::nullopt
          : (request.Operation == BatchOperation::Add ? AddDecimals(*old, *operand) : MultiplyDecimals(*old, *operand));
  if (!computed) {
    result.Kind = LeftOutKind::TooLarge;
    result.Reason = "the result would have more than 38 digits";
    return result;
  }
  result.Value = WriteLikeOldValue(*computed, oldValue);
  return result;
}

ValueChangePreview PreviewBatch(const ReportView& view, std::span<const int> rows,
                                std::span<const BatchRequest> requests, std::string* problem) {
  ValueChangePreview preview;
  const bool sectioned = IsSectionedView(view, rows);
  for (const BatchRequest& request : requests) {
    if (std::optional<std::string> reason = BatchRequestProblem(request, sectioned)) {
      if (problem != nullptr) *problem = request.Key + ": " + *reason;
      return preview;
    }
  }
  ValueChangeBuilder builder(preview);
  for (const int index : rows) {
    const ReportRow& row = view.Row(index);
    if (row.Data == nullptr) continue;
    const DefinitionPlace definition{row.Data, row.Section, DefinitionName(view, row)};
    // The requests run inside the loop over rows, so they build on each other per definition:
    // adding 5 and then multiplying by 2 turns 10 into 30.
    for (const BatchRequest& request : requests) {
      builder.ChangeValue(definition, row.Section >= 0, request.Key, [&request](bool hadKey, std::string_view old) {
        return ApplyOperation(request, old, hadKey);
      });
    }
  }
  return preview;
}

}  // namespace marrowick
