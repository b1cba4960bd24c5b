/*
 * Builds a side-by-side comparison from rows of a report view, with the first row as the baseline
 * for every difference. The constructor copies names, sources and cell texts out of the view, so
 * the finished compare stays readable after the view's rows are replaced. Rebuilt and Locate find
 * the rows again through the stored sources, never through the old row indexes. Hiding equal keys
 * only changes a list of indexes into the full key list, which Format then writes out as a table.
 */
#include "catalogue/compare/definition_compare.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/key_columns.h"
#include "catalogue/text/decimal_text.h"
#include "catalogue/text/definition_line.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// Differences keep at most this many decimals, however many the cells spell.
constexpr int MaxDifferenceDecimals = 12;

// A cell as the compare reads it: its text without the blanks at its ends, and the
// number it spells, if it does.
struct ReadCell {
  // Number is read from Trimmed, so Trimmed must stay declared before it: members are initialised
  // in declaration order. Trimmed is a view into the caller's text, which has to outlive the cell.
  explicit ReadCell(std::string_view text) : Trimmed(TrimBlanks(text)), Number(ReadNumber(Trimmed)) {}

  std::string_view Trimmed;
  std::optional<CellNumber> Number;
};

bool SameValue(const ReadCell& first, const ReadCell& second) {
  if (first.Number && second.Number) return CompareNumbers(*first.Number, *second.Number) == 0;
  // Exactly one of them is a number here, so "0" differs from an empty cell.
  if (first.Number || second.Number) return false;
  return CompareFoldedText(first.Trimmed, second.Trimmed) == 0;
}

// "+120, +27%" for cell against first, two numbers of different value; empty when one
// of them is beyond what a double holds.
std::string DifferenceText(const ReadCell& first, const ReadCell& cell) {
  // Both cells must already hold a Number of different value, since the sign below reads both
  // without a check. For 200 against 150 the magnitude is 50 and the percentage 25, which gives
  // "-50, -25%".
  const std::optional<double> from = NumberValue(first.Trimmed);
  const std::optional<double> to = NumberValue(cell.Trimmed);
  if (!from || !to) return {};
  // The sign comes from the exact comparison, so that two long numbers that one double
  // cannot tell apart still show which is larger.
  const char* sign = CompareNumbers(*cell.Number, *first.Number) > 0 ? "+" : "-";
  const int decimals =
      std::min(MaxDifferenceDecimals, std::max(FractionDigits(first.Trimmed), FractionDigits(cell.Trimmed)));
  const double magnitude = std::fabs(*to - *from);
  std::string text = sign + ShortDecimalText(magnitude, decimals);
  // Dividing by the absolute first value leaves the direction to the sign alone: from -50 to -40
  // reads "+10, +20%". A very small first value can push the percentage beyond a double, and then
  // only the difference is shown.
  if (*from != 0) {
    const double percent = magnitude / std::fabs(*from) * 100;
    if (std::isfinite(percent)) text += ", " + std::string(sign) + DecimalText(percent, percent >= 10 ? 0 : 1) + "%";
  }
  return text;
}

// The file name of a path with "/" or "\" between its folders.
std::string_view FileNameOf(std::string_view path) {
  // Without a separator the whole path is the file name.
  const std::size_t folderEnd = path.find_last_of("\\/");
  return folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
}

// Whether header i reads as another header, or as one of the captions before them.
bool Ambiguous(const std::vector<ComparedDefinition>& definitions, std::size_t i) {
  const std::string& header = definitions[i].Header;
  // Format puts these two captions in the same header row, so a definition named "Key" needs a
  // suffix even when no other definition shares its name.
  if (archive::NamesEqual(header, DefinitionCompare::KeyCaption) ||
      archive::NamesEqual(header, DefinitionCompare::DiffersCaption)) {
    return true;
  }
  for (std::size_t j = 0; j < definitions.size(); ++j) {
    if (j != i && archive::NamesEqual(definitions[j].Header, header)) return true;
  }
  return false;
}

// Makes every header its definition's name, then adds what tells apart those that read
// the same: the archive's file name, then the entry's path too, then the section's
// place in its entry, and last the definition's place in the compare.
void NameHeaders(std::vector<ComparedDefinition>& definitions) {
  for (ComparedDefinition& definition : definitions) definition.Header = definition.Name;
  const auto addToAmbiguous = [&definitions](const auto& header) {
    // All headers are judged before any is changed. Otherwise, renaming the first of two equal
    // headers would make the second look unique and leave it without its suffix.
    std::vector<bool> ambiguous(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) ambiguous[i] = Ambiguous(definitions, i);
    for (std::size_t i = 0; i < definitions.size(); ++i) {
      if (ambiguous[i]) definitions[i].Header = header(i, definitions[i]);
    }
  };
  addToAmbiguous([](std::size_t, const ComparedDefinition& d) {
    return d.Name + " (" + std::string(FileNameOf(d.Source.Archive)) + ")";
  });
  addToAmbiguous([](std::size_t, const ComparedDefinition& d) {
    return d.Name + " (" + std::string(FileNameOf(d.Source.Archive)) + ": " + d.Source.File + ")";
  });
  addToAmbiguous([](std::size_t, const ComparedDefinition& d) {
    // A row without a section has no place to add, so it keeps its header and is left to the
    // numbering below.
    if (d.Source.Section < 0) return d.Header;
    return d.Name + " (" + std::string(FileNameOf(d.Source.Archive)) + ": " + d.Source.File + ", section " +
           std::to_string(d.Source.Section + 1) + ")";
  });
  // Appends to the header reached so far instead of starting again from the name. The same section
  // row given twice gets here and ends in " #1" and " #2".
  addToAmbiguous([](std::size_t i, const ComparedDefinition& d) { return d.Header + " #" + std::to_string(i + 1); });
}

}  // namespace

DefinitionSource SourceOf(const ReportRow& row) {
  DefinitionSource source;
  // A row without an entry leaves both paths empty, and FindDefinitionRow will not find it again
  // because it skips such rows.
  if (row.Data != nullptr) {
    source.Archive = row.Data->ParentFile;
    source.File = row.Data->UnpackedFile;
  }
  source.Section = row.Section;
  source.SectionName = row.SectionName;
  return source;
}

bool RowComesFrom(const ReportRow& row, const DefinitionSource& source) {
  // The null test has to come first, as the later terms read through Data.
  return row.Data != nullptr && row.Section == source.Section && row.Data->ParentFile == source.Archive &&
         row.Data->UnpackedFile == source.File && archive::NamesEqual(row.SectionName, source.SectionName);
}

int FindDefinitionRow(const ReportView& view, const DefinitionSource& source) {
  int sameName = -1;
  int samePlace = -1;
  for (int index = 0; index < view.RowCount(); ++index) {
    const ReportRow& row = view.Row(index);
    if (row.Data == nullptr || row.Data->ParentFile != source.Archive || row.Data->UnpackedFile != source.File) {
      continue;
    }
    const bool nameEqual = archive::NamesEqual(row.SectionName, source.SectionName);
    // A full match wins at once, even over a fallback noted earlier. The fallbacks keep only their
    // first hit, so they matter once the whole view has been searched.
    if (row.Section == source.Section && nameEqual) return index;
    if (nameEqual && sameName < 0) sameName = index;
    if (row.Section == source.Section && samePlace < 0) samePlace = index;
  }
  // The name outranks the place: if a new section pushes the one sought from place 1 to 2, the row
  // at 2 is returned, not the newcomer at 1.
  return sameName >= 0 ? sameName : samePlace;
}

std::string ComparedCell::Text() const { return Difference.empty() ? Value : Value + " (" + Difference + ")"; }

// Expects one text per definition, the first being the baseline. The texts need to live only for
// this call, because each cell's value is copied.
template <typename Texts>
void DefinitionCompare::AddKey(std::string caption, int column, const Texts& texts) {
  ComparedKey& key = keys_.emplace_back();
  key.Key = std::move(caption);
  key.Column = column;
  std::vector<ReadCell> cells;
  cells.reserve(texts.size());
  for (const std::string_view text : texts) cells.emplace_back(text);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ComparedCell& cell = key.Cells.emplace_back();
    cell.Value = cells[i].Trimmed;
    if (i == 0) continue;
    cell.DiffersFromFirst = !SameValue(cells[0], cells[i]);
    // DifferenceText needs two numbers. A number against a text or an empty cell is marked as
    // different but gets no difference text.
    if (cell.DiffersFromFirst && cells[0].Number && cells[i].Number)
      cell.Difference = DifferenceText(cells[0], cells[i]);
    key.Differs = key.Differs || cell.DiffersFromFirst;
  }
  // Counted once per key, however many definitions differ, and unaffected by hiding.
  if (key.Differs) ++differingKeys_;
}

DefinitionCompare::DefinitionCompare(const ReportView& view, std::span<const int> rows, OtherKeys others)
    : others_(others) {
  if (rows.size() > MaxDefinitions) {
    throw RangeError("a compare of " + std::to_string(rows.size()) + " definitions; it takes at most " +
                     std::to_string(MaxDefinitions));
  }
  std::vector<const ReportRow*> compared;
  for (const int row : rows) {
    compared.push_back(&view.Row(row));  // a RangeError for an index outside the view
    definitions_.push_back({DefinitionName(view, *compared.back()), {}, SourceOf(*compared.back()), row});
  }
  // Has to wait until all definitions are in, since a header depends on the others.
  NameHeaders(definitions_);

  // A key that none of them holds says nothing about them.
  const auto anyHolds = [&compared](KeyNumber key) {
    return std::any_of(compared.begin(), compared.end(),
                       [key](const ReportRow* row) { return row->OtherKeys.Find(key).has_value(); });
  };
  keys_.reserve(static_cast<std::size_t>(view.ColumnCount()));
  std::vector<std::string_view> texts;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const std::optional<KeyNumber> key = view.Column(column).Key;
    // Only columns tied to a key can be dropped; a column without one stays even when all its
    // cells are empty.
    if (key && !anyHolds(*key)) continue;
    texts.clear();
    for (const ReportRow* row : compared) texts.push_back(row->Text(column));
    AddKey(view.Column(column).Caption, column, texts);
  }
  if (others == OtherKeys::Held) {
    for (const KeyUse& held : KeysHeld(view, rows)) {
      // Keys with a column were handled by the loop above and would otherwise appear twice.
      if (KeyColumnOf(view, held.Key)) continue;
      texts.clear();
      // A missing key becomes an empty text, so it compares equal to a key held without a value.
      for (const ReportRow* row : compared) texts.push_back(row->OtherKeys.Find(held.Key).value_or(""));
      AddKey(view.Keys().Name(held.Key), -1, texts);
    }
  }
  // Without this call ShownKeys would be empty; as hiding starts off, it lists every key.
  ShowKeys();
}

// When the first definition is lost, the next one found becomes the baseline, so the differences
// can change although no value did. Lost names only what this rebuild missed, not what an earlier
// one did.
DefinitionCompare DefinitionCompare::Rebuilt(const ReportView& view) const {
  std::vector<int> rows;
  std::vector<std::string> lost;
  for (const ComparedDefinition& definition : definitions_) {
    const int row = FindDefinitionRow(view, definition.Source);
    if (row >= 0) {
      rows.push_back(row);
    } else {
      lost.push_back(definition.Name);
    }
  }
  DefinitionCompare rebuilt(view, rows, others_);
  rebuilt.lost_ = std::move(lost);
  // Also renews the shown keys, which the constructor listed with hiding off.
  rebuilt.SetHideEqual(hideEqual_);
  return rebuilt;
}

void DefinitionCompare::SetHideEqual(bool hide) {
  hideEqual_ = hide;
  ShowKeys();
}

void DefinitionCompare::ShowKeys() {
  shownKeys_.clear();
  for (std::size_t key = 0; key < keys_.size(); ++key) {
    // Stores positions in keys_, so a key keeps its number for Locate whether or not equal keys
    // are hidden.
    if (!hideEqual_ || keys_[key].Differs) shownKeys_.push_back(static_cast<int>(key));
  }
}

std::string DefinitionCompare::Format(TableFormat format, TableEncoding encoding) const {
  ReportView table;
  table.AddColumn().Caption = KeyCaption;
  table.AddColumn().Caption = DiffersCaption;
  for (const ComparedDefinition& definition : definitions_) table.AddColumn().Caption = definition.Header;
  for (const int index : shownKeys_) {
    const ComparedKey& key = keys_[static_cast<std::size_t>(index)];
    ReportRow& row = table.AppendRow();
    row.Caption = key.Key;
    // Caption fills the Key column, so the sub-items are the Differs text plus one cell per
    // definition.
    row.SubItems.reserve(key.Cells.size() + 1);
    row.SubItems.emplace_back(key.Differs ? DiffersText : EqualText);
    for (const ComparedCell& cell : key.Cells) row.SubItems.push_back(cell.Text());
  }
  return FormatTable(table, format, encoding);
}

std::optional<DefinitionLocation> DefinitionCompare::Locate(const ReportView& view, int definition, int key) const {
  // The negative tests come before the casts, which would turn -1 into a huge index. Here key
  // counts in Keys(), not in ShownKeys().
  if (definition < 0 || static_cast<std::size_t>(definition) >= definitions_.size() || key < 0 ||
      static_cast<std::size_t>(key) >= keys_.size()) {
    throw RangeError();
  }
  const int row = FindDefinitionRow(view, definitions_[static_cast<std::size_t>(definition)].Source);
  if (row < 0) return std::nullopt;
  const ReportRow& found = view.Row(row);
  if (found.Data == nullptr) return std::nullopt;
  return DefinitionLocation{found.Data, found.Section,
                            DefinitionLine(*found.Data, found.Section, keys_[static_cast<std::size_t>(key)].Key), row};
}

}  // namespace marrowick
