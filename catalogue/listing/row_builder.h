// Turning table entries into list rows, one value per column key.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

inline constexpr std::uint8_t NewEntriesPass = 0;
inline constexpr std::uint8_t EntryRefresh = 2;

// A definition file that a filling could not read, so that it got no rows, and why:
// "Range check error: a line longer than 65,535 characters in units\X.FBI of P".
struct UnreadDefinition {
  UnPacked* Entry = nullptr;
  std::string Message;
};

// What a filling could not list.
struct FillReport {
  std::vector<UnreadDefinition> Unread;
};

// The rows of one entry, built apart from any view, in the order of its sections (those
// marked Unnumbered go to the held-back rows), and why the entry could not be read when
// it could not (then there are none).
struct EntryRows {
  std::vector<std::unique_ptr<ReportRow>> Rows;
  std::string Unread;
  // The registry that numbers the rows' OtherKeys, when other keys were read: the
  // builder's own, which a filling renumbers into the view's.
  std::shared_ptr<const KeyRegistry> OtherKeys;
};

// Builds the rows of the entries of one table as FillView does, one entry at a time,
// reusing its memory from entry to entry. Needs nothing but the entry, so that rows can
// be built on another thread while more entries are loaded. readsOtherKeys also gives
// each row the keys beyond fields (ReportRow::OtherKeys), numbered in the builder's
// own registry (EntryRows::OtherKeys).
class RowBuilder {
 public:
  RowBuilder(const LineList& fields, bool sectioned, bool readsOtherKeys = false);
  ~RowBuilder();
  RowBuilder(const RowBuilder&) = delete;
  RowBuilder& operator=(const RowBuilder&) = delete;

  // keepEmptyUnitRow lists a unit without a first-column value (as a refresh does).
  EntryRows Build(UnPacked& entry, bool keepEmptyUnitRow = false);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Rows built before a pass, by entry.
using BuiltRows = std::unordered_map<const UnPacked*, EntryRows>;

// Mode NewEntriesPass lists the slots from table.Listed to table.Count; mode
// EntryRefresh replaces the rows of `entry` (same ParentFile and UnpackedFile) with
// rows built from its bytes. Definitions are read as the game reads them
// (definition_text.h). A definition without a value in the first column (a unit
// without UnitNumber; a section that begins with a header of its own but has no
// value for the first key) gets a row marked Unnumbered in heldBack: nullptr drops
// such rows, the view itself lists them, another view keeps them apart from it. A
// unit refreshed without one keeps an unmarked row in the view. A file that cannot be
// read (a line over 65,535 bytes) gets no row and is reported; every other entry is
// listed, and Listed moves past it. A pass takes the rows of an entry from builtBefore
// (when given) where they are there, and builds the others, on several threads when
// there are many. Where view reads other keys (ReportView::ReadsOtherKeys), each row
// also gets its definition's keys beyond the table's columns, numbered in view's
// Keys() in the order of the slots (whatever the threads), its cells of view's key
// columns, and the filling adds the key columns that view chooses (key_columns.h).
// Both modes end by fitting every column and sorting the view.
FillReport FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode, UnPacked* entry,
                    ReportView* heldBack, BuiltRows* builtBefore = nullptr);

// Lists the given entries of table, wherever they are (a pass lists the slots from
// Listed on), as a new-entries pass does, and fits and sorts the view; Listed is left
// as it is.
FillReport FillEntries(ReportView& view, const AllUnpacked& table, bool sectioned, std::span<UnPacked* const> entries,
                       ReportView* heldBack);

// Builds the rows of several entries of table again from their bytes, as EntryRefresh
// does for one, with one fit and one sort for all: the rows of each entry (same
// ParentFile and UnpackedFile) leave view and heldBack, and its new rows go where a
// pass puts them, except that a unit whose row was in view keeps a row there even
// without a first-column value, as a refresh keeps it.
FillReport RefreshEntries(ReportView& view, const AllUnpacked& table, bool sectioned,
                          std::span<UnPacked* const> entries, ReportView* heldBack);

// The same without held-back rows; raises the range error of the first file that
// could not be read, once every other entry is listed.
void FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode, UnPacked* entry);

// Sets row's caption to the value of fields[0] in lines and appends one sub-item per
// further key.
void FillItem(ReportRow& row, const LineList& lines, const LineList& fields);

// The value of key in lines: the text after the first "=" of the first line whose
// text before that "=" equals key without regard to letter case; empty when none.
std::string ValueOf(const LineList& lines, std::string_view key);

}  // namespace marrowick
