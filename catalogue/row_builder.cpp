#include "catalogue/row_builder.h"

#include <string_view>

#include "catalogue/lines.h"
#include "store/errors.h"

namespace marrowick {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// a and b have the same length.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// The lines of one definition with the position of each line's first "=" found once,
// so that looking up every column key does not search each line again per key.
class NameValueLines {
 public:
  explicit NameValueLines(const LineList& lines) : lines_(lines) {
    separators_.reserve(lines.size());
    for (const std::string& line : lines) separators_.push_back(line.find('='));
  }

  // Index of the first line whose name equals key, or npos.
  std::size_t Find(std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (separators_[i] == key.size() && EqualIgnoringCase(std::string_view(lines_[i]).substr(0, key.size()), key)) {
        return i;
      }
    }
    return std::string::npos;
  }

  std::string Value(std::string_view key) const {
    const std::size_t i = Find(key);
    if (i == std::string::npos) return {};
    return lines_[i].substr(separators_[i] + 1);
  }

 private:
  const LineList& lines_;
  std::vector<std::size_t> separators_;
};

// The lines the row builder adds after a definition's own lines. Lines the definition
// holds itself come first, so a key the definition sets wins over these.
void AppendEntryLines(LineList& lines, const UnPacked& entry) {
  lines.push_back("UnpackedFile=" + entry.UnpackedFile);
  lines.push_back("ParentFile=" + entry.ParentFile);
  lines.push_back("PFilesize=" + std::to_string(entry.PFileSize));
}

void RemoveLastRow(ReportView& view) { view.RemoveRow(view.RowCount() - 1); }

// One row for a unit entry. The row is appended before the entry is split, so a split
// that fails leaves it in the view with no texts.
void BuildUnitRow(ReportView& view, UnPacked& entry, const LineList& fields, bool keepEmptyCaption) {
  ReportRow& row = view.AppendRow();
  row.Data = &entry;
  LineList lines = SplitLines(entry, true);
  AppendEntryLines(lines, entry);
  FillItem(row, lines, fields);
  view.RowTextsChanged(row);
  if (!keepEmptyCaption && row.Caption.empty()) RemoveLastRow(view);
}

// One row per section of a sectioned entry; a section ends at each "}" line, so a
// nested block ends the section it is in. Lines after the last "}" make no row.
void BuildSectionRows(ReportView& view, UnPacked& entry, const LineList& fields, LineList& section) {
  LineList lines = SplitLines(entry, true);
  section.clear();
  for (std::string& line : lines) {
    const bool closesSection = line == "}";
    section.push_back(std::move(line));
    if (!closesSection) continue;
    section.push_back("SName=" + FindSectionName(section));
    AppendEntryLines(section, entry);
    ReportRow& row = view.AppendRow();
    row.Data = &entry;
    FillItem(row, section, fields);
    view.RowTextsChanged(row);
    if (row.Caption.empty()) RemoveLastRow(view);
    section.clear();
  }
}

void BuildRows(ReportView& view, UnPacked& entry, const LineList& fields, bool sectioned,
               bool keepEmptyUnitRow, LineList& section) {
  if (sectioned) {
    BuildSectionRows(view, entry, fields, section);
  } else {
    BuildUnitRow(view, entry, fields, keepEmptyUnitRow);
  }
}

bool SameEntry(const UnPacked* a, const UnPacked& b) {
  return a != nullptr && a->ParentFile == b.ParentFile && a->UnpackedFile == b.UnpackedFile;
}

}  // namespace

std::string ValueOf(const LineList& lines, std::string_view key) {
  for (const std::string& line : lines) {
    const std::size_t separator = line.find('=');
    if (separator == key.size() && EqualIgnoringCase(std::string_view(line).substr(0, separator), key)) {
      return line.substr(separator + 1);
    }
  }
  return {};
}

void FillItem(ReportRow& row, const LineList& lines, const LineList& fields) {
  if (fields.empty()) return;
  const NameValueLines values(lines);
  row.Caption = values.Value(fields[0]);
  row.SubItems.reserve(row.SubItems.size() + fields.size() - 1);
  for (std::size_t k = 1; k < fields.size(); ++k) row.SubItems.push_back(values.Value(fields[k]));
}

void FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode,
              UnPacked* entry) {
  LineList section;  // the lines of the current section, reused for every section
  if (mode == NewEntriesPass) {
    // Listed moves past a slot only once its rows are built, so a slot whose split
    // fails is the first one the next pass takes.
    while (table.Listed < table.Count) {
      UnPacked& slot = SlotAt(table, table.Listed);
      if (!slot.Data.empty()) BuildRows(view, slot, table.Fields, sectioned, false, section);
      IncrementCounter(table.Listed);
    }
  } else if (mode == EntryRefresh && entry != nullptr) {
    for (int i = 0; i < view.RowCount();) {
      if (SameEntry(view.Row(i).Data, *entry)) {
        view.RemoveRow(i);  // the next row moves into place i
      } else {
        ++i;
      }
    }
    // A refreshed unit keeps its row even without a caption (or without any text), so
    // the edited entry stays reachable from its view.
    BuildRows(view, *entry, table.Fields, sectioned, true, section);
  }
  view.FitAllColumns();
  view.Sort();
}

}  // namespace marrowick
