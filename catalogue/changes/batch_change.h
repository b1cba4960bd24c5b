// Changing one key across many definitions at once: set every value to a text, add a
// number to it, or multiply it by one (value_arithmetic.h says how results are
// rounded and written). The preview lists each definition's old value and new one,
// and the definitions left out with the reason, before anything changes; the same
// preview holds the new bytes of each file, so applying it is taking those bytes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

enum class BatchOperation {
  SetTo,       // the operand's text, whatever the old value
  Add,         // the old number plus the operand (a negative operand subtracts)
  MultiplyBy,  // the old number times the operand
};

struct BatchRequest {
  std::string Key;  // any key; letter case as a line added for it is to spell it
  BatchOperation Operation = BatchOperation::SetTo;
  std::string Operand;  // SetTo: the new value; Add, MultiplyBy: a number
};

// Why the request cannot run at all, or nothing: a key that is no value in the file
// (KeyNotEditable), a value that cannot be written (ValueNotWritable), an operand of
// Add or MultiplyBy that is no number. sectioned: the rows are of a sectioned table.
std::optional<std::string> BatchRequestProblem(const BatchRequest& request, bool sectioned);

// The value that the operation gives a definition whose value for the key is
// oldValue (hadKey: the definition has the key): the new value, or why it is left out
// (NoValue, NotANumber, TooLarge). Set gives its operand without the blanks at its
// ends, whatever the old value.
ComputedValue ApplyOperation(const BatchRequest& request, std::string_view oldValue, bool hadKey);

// The preview of the requests over the given rows of view (view row indexes; a row
// without an entry is skipped), made in order: each request sees the values the
// earlier ones gave. A request that cannot run (BatchRequestProblem) is reported
// through `problem`, and the preview is then empty.
ValueChangePreview PreviewBatch(const ReportView& view, std::span<const int> rows,
                                std::span<const BatchRequest> requests, std::string* problem = nullptr);

}  // namespace marrowick
