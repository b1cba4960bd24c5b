/*
 * Picks a row's display name from the first source that is not blank: its section name or, for a
 * row without a section, the "UnitName" column, then the first column, then the entry's file name
 * without folders.
 */
#include "catalogue/listing/definition_name.h"

#include <optional>
#include <string_view>

#include "catalogue/listing/cell_value.h"

namespace marrowick {

std::string DefinitionName(const ReportView& view, const ReportRow& row) {
  if (row.Section >= 0) {
    const std::string_view section = TrimBlanks(row.SectionName);
    if (!section.empty()) return std::string(section);
  } else if (const std::optional<int> unitName = ColumnCaptioned(view, "UnitName")) {
    const std::string_view name = TrimBlanks(row.Text(*unitName));
    if (!name.empty()) return std::string(name);
  }
  const std::string_view first = TrimBlanks(row.Text(0));
  if (!first.empty()) return std::string(first);
  // A row with no entry behind it has no file name to fall back on, so its name stays empty.
  if (row.Data == nullptr) return {};
  const std::string_view file = row.Data->UnpackedFile;
  const std::size_t folderEnd = file.find_last_of("\\/");
  return std::string(folderEnd == std::string_view::npos ? file : file.substr(folderEnd + 1));
}

}  // namespace marrowick
