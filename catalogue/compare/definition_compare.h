// Definitions side by side: one column per definition and one row per key (the
// columns of the listing's view, in its order, but for key columns that none of the
// definitions holds; then, when asked, every other key that one of them holds, in
// the order first seen), with the keys where they differ and, for numbers, each
// definition's difference to the first one.
//
// Cells compare as the filter and the value sort read them: without the blanks at
// their ends; two numbers (ReadNumber) by value ("5" = "5.0" = "+5"); anything else as
// text with only ASCII letter case ignored ("Vel" = "VEL"). A number never equals a
// text, and an empty cell (a key the definition lacks, or gives no value) equals only
// another empty cell.
//
// A definition's cell reads "VALUE (DIFFERENCE)" where it and the first definition's
// cell are numbers of different value: the difference to the first value with as many
// decimals as the more precise of the two spells (trailing zeros aside), and the
// difference in percent of the first value (whole percent from 10% on, one decimal
// below): "560 (+120, +27%)", "0.52 (+0.02, +4.0%)". A first value of zero has no
// percent: "120 (+120)". Every other cell is its value alone; an empty cell is empty.
// Text is bytes as the definitions hold them, and "-" is the ASCII minus.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/listing/report_view.h"
#include "catalogue/listing/table_text.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// Where a definition's row came from: enough to find its row again once the view's
// rows were built anew (after a save or a reload), when the old rows are gone.
struct DefinitionSource {
  std::string Archive;      // the entry's ParentFile
  std::string File;         // the entry's UnpackedFile
  int Section = -1;         // as ReportRow::Section
  std::string SectionName;  // as ReportRow::SectionName

  bool operator==(const DefinitionSource&) const = default;
};

DefinitionSource SourceOf(const ReportRow& row);

// Whether row is the definition that source names: the same archive and file (bytes as
// they are), and the same section place and name (name letter case ignored).
bool RowComesFrom(const ReportRow& row, const DefinitionSource& source);

// The index of the row of view that source names, or -1: the row of the same archive
// and file (bytes as they are) and the same section place and name (name letter case
// ignored); else, for a section that moved or was renamed, the first row of that file
// with the same section name, or else with the same section place.
int FindDefinitionRow(const ReportView& view, const DefinitionSource& source);

// One definition's column.
struct ComparedDefinition {
  std::string Name;  // DefinitionName of its row
  // Its column header: Name, with the archive's file name added when another header
  // would read the same, letter case ignored ("VELSCOUT (patch.ufo)"), then the entry's
  // path as well ("VELSCOUT (patch.ufo: units\VELSCOUT.FBI)"), then the section's place
  // in its entry ("VEL_PULSE (patch.ufo: weapons\VELBEAMS.TDF, section 2)"), and last
  // its place in the compare ("#3").
  std::string Header;
  DefinitionSource Source;
  int Row = -1;  // its row in the view the compare was built from
};

// One definition's cell of a key.
struct ComparedCell {
  std::string Value;  // the cell without the blanks at its ends; empty: no value
  // The difference to the first definition's number ("+120, +27%"); empty unless both
  // cells are numbers of different value.
  std::string Difference;
  bool DiffersFromFirst = false;  // always false for the first definition

  // What the compare shows: "VALUE (DIFFERENCE)", or the value alone.
  std::string Text() const;
};

// One key's row.
struct ComparedKey {
  std::string Key;                  // the column's caption, or the key's name
  int Column = 0;                   // the column in the view; -1 for a key without a column
  bool Differs = false;             // whether any definition's cell differs from the first's
  std::vector<ComparedCell> Cells;  // one per definition, in the definitions' order
};

// Where a definition gives a key: what opening it at that key needs.
struct DefinitionLocation {
  UnPacked* Entry = nullptr;  // the entry the definition's row was built from
  int Section = -1;           // as ReportRow::Section
  int Line = -1;              // 0-based line (DefinitionLine); -1 when the entry has none
  int Row = -1;               // the definition's row in the view
};

class DefinitionCompare {
 public:
  // What a compare asked for by a user holds; a compare built again after a reload may
  // hold fewer, when definitions are no longer listed.
  static constexpr std::size_t MinDefinitions = 2;
  static constexpr std::size_t MaxDefinitions = 8;

  // The captions of the two columns before the definitions' in the table text, and
  // the texts of the second one.
  static constexpr const char* KeyCaption = "Key";
  static constexpr const char* DiffersCaption = "Differs";
  static constexpr const char* DiffersText = "yes";
  static constexpr const char* EqualText = "no";

  // Which keys beyond the view's columns are compared.
  enum class OtherKeys {
    None,  // the columns alone
    Held,  // also every key of view.Keys() without a column that a definition holds
  };

  // No definitions, no keys.
  DefinitionCompare() = default;

  // The definitions of view's rows (view row indexes, compared in this order), one key
  // per column of view (a key column only where a definition holds its key), and the
  // other keys asked for. A row index outside the view, or more than MaxDefinitions
  // rows, is a RangeError.
  DefinitionCompare(const ReportView& view, std::span<const int> rows, OtherKeys others = OtherKeys::None);

  // The same definitions compared again in view, whose rows may have been built anew:
  // each found by its source (FindDefinitionRow), in the same order; those no longer
  // listed are left out (see Lost). Keeps HideEqual and the keys asked for.
  DefinitionCompare Rebuilt(const ReportView& view) const;

  const std::vector<ComparedDefinition>& Definitions() const { return definitions_; }
  const std::vector<ComparedKey>& Keys() const { return keys_; }
  // The names of the definitions that Rebuilt could not find again, in their order.
  const std::vector<std::string>& Lost() const { return lost_; }

  // With HideEqual on, only keys that differ are shown. Off at first.
  bool HideEqual() const { return hideEqual_; }
  void SetHideEqual(bool hide);
  // The keys shown, as indexes into Keys(), in order.
  const std::vector<int>& ShownKeys() const { return shownKeys_; }
  int DifferingKeyCount() const { return differingKeys_; }

  // The keys shown as a table: the columns KeyCaption, DiffersCaption (DiffersText or
  // EqualText) and one per definition, captioned with its Header, its cells the cells'
  // Text(); written by FormatTable in format and encoding.
  std::string Format(TableFormat format, TableEncoding encoding = TableEncoding::Utf8) const;

  // Where definition gives the key Keys()[key] in view (whose rows may have been built
  // anew: the definition's row is found by its source): its entry, section and line.
  // Nothing when the definition is no longer listed or its row has no entry; a
  // definition or key outside the compare is a RangeError.
  std::optional<DefinitionLocation> Locate(const ReportView& view, int definition, int key) const;

 private:
  void ShowKeys();
  // Adds the key's row from each definition's text (texts in the definitions' order).
  template <typename Texts>
  void AddKey(std::string caption, int column, const Texts& texts);

  std::vector<ComparedDefinition> definitions_;
  std::vector<ComparedKey> keys_;
  std::vector<std::string> lost_;
  std::vector<int> shownKeys_;
  int differingKeys_ = 0;
  bool hideEqual_ = false;
  OtherKeys others_ = OtherKeys::None;
};

}  // namespace marrowick
