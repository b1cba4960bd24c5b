// libFuzzer target: a value changed in a definition's text, a batch operation on a
// value, and a CSV read and compared with a table. The input's first bytes choose the
// definition (a unit file or a section), the key and the operation; the bytes up to the
// next byte 1 are the operand, and the rest is the definition's text (and, whole, the
// CSV). Whatever the input: no crash, and a change that ReplaceValue makes reads back in
// the row builder's table as exactly the value written; a number an operation gives is
// a number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/batch_change.h"
#include "catalogue/cell_value.h"
#include "catalogue/csv_import.h"
#include "catalogue/fields.h"
#include "catalogue/report_view.h"
#include "catalogue/row_builder.h"
#include "catalogue/value_edit.h"
#include "store/unpacked.h"

using namespace marrowick;

namespace {

constexpr std::string_view Keys[] = {"ID",     "Range", "default", "name",        "UnitName",
                                     "BuildCostMetal", "NewKey", "SName", "DAMAGE.VTOL", "SOUNDS.select"};

UnPacked EntryOf(std::string_view text) {
  UnPacked entry;
  entry.UnpackedFile = "weapons\\FUZZ.TDF";
  entry.ParentFile = "fuzz.ufo";
  entry.Data.assign(text);
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  return entry;
}

// The value that the tables show for key in the definition at section (a column's
// where some table has the key as a column, else the row's other key), or nothing when
// the definition gets no row.
std::optional<std::string> CellOf(UnPacked entry, int section, std::string_view key) {
  const bool column = IsColumnKeyOfAnyTable(key);
  RowBuilder builder(LineList{std::string(column ? key : "ParentFile")}, section >= 0, true);
  const EntryRows rows = builder.Build(entry, true);
  for (const auto& row : rows.Rows) {
    if (row->Section != section) continue;
    if (column) return row->Caption;
    const std::optional<KeyNumber> number = rows.OtherKeys->Find(key);
    return std::string(number ? row->OtherKeys.Find(*number).value_or("") : "");
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int section = static_cast<int>(data[0] % 5) - 1;  // -1: a unit file
  const std::string_view key = Keys[data[1] % std::size(Keys)];
  const auto operation = static_cast<BatchOperation>(data[2] % 3);
  std::string_view rest = input.substr(3);
  const std::size_t split = rest.find('\1');
  const std::string_view operand = rest.substr(0, std::min<std::size_t>(split, 40));
  const std::string_view text = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  const UnPacked entry = EntryOf(text);

  const ValueEditResult edit = ReplaceValue(entry, section, key, operand);
  if (edit.Changed() && !edit.NewValue.empty()) {
    const std::optional<std::string> cell = CellOf(EntryOf(edit.Bytes), section, key);
    if (!cell || TrimBlanks(*cell) != edit.NewValue) __builtin_trap();
  }
  (void)CellNotEditable(entry, section, key);

  const BatchRequest request{std::string(key), operation, std::string(operand)};
  const ComputedValue computed = ApplyOperation(request, text.substr(0, 40), true);
  if (operation != BatchOperation::SetTo && computed.Value && !ReadNumber(*computed.Value)) __builtin_trap();

  // The whole input as a CSV, against a weapons table of the definition's text.
  static const auto table = std::make_unique<AllUnpacked>();  // too large for the stack
  ResetTable(*table);
  ReportView view;
  for (std::string_view column : WeaponFields) AddKeyColumn(view, *table, column);
  for (std::string_view column : ExtraFields) AddKeyColumn(view, *table, column);
  SlotAt(*table, 0) = EntryOf(text);
  IncrementCounter(table->Count);
  (void)FillView(view, *table, true, NewEntriesPass, nullptr, &view);
  (void)PreviewCsvImport(input, view, nullptr, "weapons");
  return 0;
}
