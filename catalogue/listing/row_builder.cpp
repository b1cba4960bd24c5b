#include "catalogue/listing/row_builder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "archive/format/path.h"
#include "archive/system/processors.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/folded_name_table.h"
#include "catalogue/listing/key_columns.h"
#include "catalogue/text/definition_text.h"
#include "catalogue/text/lines.h"
#include "catalogue/text/nested_keys.h"
#include "store/tables/errors.h"

namespace marrowick {

namespace {

// The column keys of a table, each distinct key (without regard to letter case) once.
// A definition's lines are then read once, each line's name looked up here, instead of
// searching all lines for every key.
class KeyTable {
 public:
  explicit KeyTable(const LineList& fields) : numbers_(fields.size()) {
    // The table views the names kept here, which never move: room for all is made first.
    names_.reserve(fields.size());
    columnKeys_.reserve(fields.size());
    for (const std::string& field : fields) {
      const int* number = numbers_.Find(field);
      if (number == nullptr) {
        names_.push_back(field);
        number = numbers_.Emplace(names_.back(), static_cast<int>(names_.size() - 1)).first;
      }
      columnKeys_.push_back(*number);
    }
  }

  std::size_t KeyCount() const { return names_.size(); }
  const std::vector<int>& ColumnKeys() const { return columnKeys_; }

  // The number of the key equal to name without regard to letter case, or -1; for a
  // name added by AddOther, OtherCode of its number.
  int Find(std::string_view name) const {
    const int* number = numbers_.Find(name);
    return number != nullptr ? *number : -1;
  }

  // A key beyond the columns, numbered in a registry, so that one look-up finds a
  // column's key and another key alike; name must outlive the table.
  void AddOther(std::string_view name, KeyNumber number) { numbers_.Emplace(name, OtherCode(number)); }
  static constexpr int OtherCode(KeyNumber number) { return -2 - static_cast<int>(number); }
  static constexpr KeyNumber OtherNumber(int code) { return static_cast<KeyNumber>(-2 - code); }

 private:
  std::vector<std::string> names_;  // each distinct key, numbered by its place
  FoldedNameTable<int> numbers_;
  std::vector<int> columnKeys_;  // the key number of each column
};

// The name=value lines the row builder adds after a definition's own lines, kept as
// pairs: the lookup finds the same values as in lines "name=value" appended in order.
struct EntryLine {
  std::string_view name;
  std::string_view value;
};

// Fills rows from lines: for each key, the value after the first "=" of the first line
// whose name (the text before that "=") equals the key without regard to ASCII case.
// Each line's name is looked up once, and the values stay views into the lines until
// they are copied into the row's cells. Reading other keys as well, it keeps every
// other key of a definition's statements (nested_keys.h names them) for the row's
// OtherKeys, numbered in a registry of its own in the order it meets them.
class RowFiller {
 public:
  RowFiller(const LineList& fields, bool readsOtherKeys)
      : keys_(fields),
        values_(keys_.KeyCount()),
        found_(keys_.KeyCount()),
        otherKeys_(readsOtherKeys ? std::make_shared<KeyRegistry>() : nullptr) {}

  // Takes each key's value from lines, then from entryLines for the keys still missing.
  template <typename Line>
  void Collect(std::span<const Line> lines, std::initializer_list<EntryLine> entryLines) {
    Begin();
    for (auto line = lines.begin(); line != lines.end() && missing_ > 0; ++line) {
      const std::string_view text(*line);
      const std::size_t separator = text.find('=');
      if (separator == std::string_view::npos) continue;
      Take(text.substr(0, separator), text.substr(separator + 1));
    }
    End(entryLines);
  }

  // The same from a definition's statements: each key=value statement is such a line.
  void Collect(std::span<const Statement> statements, std::initializer_list<EntryLine> entryLines) {
    Begin();
    if (otherKeys_ == nullptr) {
      for (auto statement = statements.begin(); statement != statements.end() && missing_ > 0; ++statement) {
        if (statement->Kind == StatementKind::Assignment) Take(statement->Key, statement->Value);
      }
    } else {
      namer_.Reset();
      for (const Statement& statement : statements) {
        const std::string_view name = namer_.Next(statement);
        if (statement.Kind == StatementKind::Assignment) TakeWithOthers(statement, name);
      }
    }
    End(entryLines);
  }

  // The value collected for the first column's key, which becomes the row's caption.
  std::string_view Caption() const {
    const std::vector<int>& columnKeys = keys_.ColumnKeys();
    return columnKeys.empty() ? std::string_view() : Value(columnKeys[0]);
  }

  // Sets row's caption and appends one sub-item per further column, from the values
  // collected last, and gives it the other keys collected.
  void Fill(ReportRow& row) const {
    if (!others_.empty()) row.OtherKeys.Assign(others_);
    const std::vector<int>& columnKeys = keys_.ColumnKeys();
    if (columnKeys.empty()) return;
    row.Caption.assign(Value(columnKeys[0]));
    // Room for a cell of each other key too, should they get columns.
    row.SubItems.reserve(row.SubItems.size() + columnKeys.size() - 1 + others_.size());
    for (std::size_t k = 1; k < columnKeys.size(); ++k) row.SubItems.emplace_back(Value(columnKeys[k]));
  }

  // The registry that numbers the rows' other keys; nothing while they are not read.
  const std::shared_ptr<const KeyRegistry> OtherKeys() const { return otherKeys_; }

 private:
  void Begin() {
    std::fill(found_.begin(), found_.end(), false);
    missing_ = keys_.KeyCount();
    others_.clear();
    ++definition_;
  }

  void End(std::initializer_list<EntryLine> entryLines) {
    for (const EntryLine& entryLine : entryLines) {
      if (missing_ == 0) break;
      Take(entryLine.name, entryLine.value);
    }
  }

  // Records value for name's key unless an earlier line already gave one.
  void Take(std::string_view name, std::string_view value) { TakeColumn(keys_.Find(name), value); }

  // The same for the key numbered key (when it is a column's); whether it is.
  bool TakeColumn(int key, std::string_view value) {
    if (key < 0) return false;
    if (found_[static_cast<std::size_t>(key)]) return true;
    found_[static_cast<std::size_t>(key)] = true;
    values_[static_cast<std::size_t>(key)] = value;
    --missing_;
    return true;
  }

  // A column's key counts wherever it stands; any other key is kept by its name, and a
  // nested key that some table reads wherever it stands by its own name as well.
  void TakeWithOthers(const Statement& statement, std::string_view name) {
    const int key = keys_.Find(statement.Key);
    const bool column = TakeColumn(key, statement.Value);
    if (statement.Depth <= 1) {
      if (!column) TakeOther(key, statement.Key, statement.Value);
      return;
    }
    TakeOther(keys_.Find(name), name, statement.Value);
    if (!column && IsColumnKeyOfAnyTable(statement.Key)) TakeOther(key, statement.Key, statement.Value);
  }

  // Records value for the other key name (code: what the key table found for it)
  // unless the definition gave it before.
  void TakeOther(int code, std::string_view name, std::string_view value) {
    KeyNumber key = 0;
    if (code <= -2) {
      key = KeyTable::OtherNumber(code);
    } else {
      key = otherKeys_->Intern(name);
      keys_.AddOther(otherKeys_->Name(key), key);
    }
    if (seenIn_.size() <= key) seenIn_.resize(key + 1, 0);
    if (seenIn_[key] == definition_) return;
    seenIn_[key] = definition_;
    others_.emplace_back(key, value);
  }

  std::string_view Value(int key) const {
    return found_[static_cast<std::size_t>(key)] ? values_[static_cast<std::size_t>(key)] : std::string_view();
  }

  KeyTable keys_;
  std::vector<std::string_view> values_;
  std::vector<char> found_;
  std::size_t missing_ = 0;
  // Other keys, while they are read.
  std::shared_ptr<KeyRegistry> otherKeys_;
  NestedKeyNamer namer_;
  std::vector<std::pair<KeyNumber, std::string_view>> others_;  // of the definition read last
  std::vector<std::uint64_t> seenIn_;                           // by key: the definition that gave it last
  std::uint64_t definition_ = 0;                                // counts the definitions read
};

// The digits of an entry's size, for its "PFilesize" line.
class SizeText {
 public:
  explicit SizeText(std::int32_t size) {
    const auto result = std::to_chars(digits_.data(), digits_.data() + digits_.size(), size);
    length_ = static_cast<std::size_t>(result.ptr - digits_.data());
  }
  std::string_view View() const { return {digits_.data(), length_}; }

 private:
  std::array<char, 16> digits_{};
  std::size_t length_ = 0;
};

std::unique_ptr<ReportRow> NewRow(UnPacked& entry, const RowFiller& filler, bool unnumbered) {
  auto row = std::make_unique<ReportRow>();
  row->Data = &entry;
  row->Unnumbered = unnumbered;
  filler.Fill(*row);
  return row;
}

// One row for a unit entry, from its statements followed by the entry lines
// "UnpackedFile=", "ParentFile=" and "PFilesize=". A unit without a first-column value
// is held back, unless keepEmptyCaption keeps it with the listed ones.
void BuildUnitRow(UnPacked& entry, RowFiller& filler, bool keepEmptyCaption, std::span<const Statement> statements,
                  EntryRows& rows) {
  const SizeText size(entry.PFileSize);
  filler.Collect(statements,
                 {{"UnpackedFile", entry.UnpackedFile}, {"ParentFile", entry.ParentFile}, {"PFilesize", size.View()}});
  const bool unnumbered = filler.Caption().empty() && !keepEmptyCaption;
  rows.Rows.push_back(NewRow(entry, filler, unnumbered));
}

// One row per section of a sectioned entry; a section ends at each "}", so a nested
// block ends the section it is in, and what follows the last "}" makes no row. The
// entry lines "SName=" (the section's name), "UnpackedFile=", "ParentFile=" and
// "PFilesize=" follow the section's own statements. A section without a first-column
// value is a definition only when it begins with a header of its own (not a nested
// block's): its row is held back; any other gets no row.
void BuildSectionRows(UnPacked& entry, RowFiller& filler, std::span<const Statement> statements, EntryRows& rows) {
  const SizeText size(entry.PFileSize);
  std::size_t first = 0;
  int place = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    const std::span<const Statement> section = statements.subspan(first, i + 1 - first);
    first = i + 1;
    const int sectionPlace = place++;
    const auto header = std::find_if(section.begin(), section.end(),
                                     [](const Statement& s) { return s.Kind == StatementKind::Header; });
    const std::string_view name = header != section.end() ? header->Key : std::string_view();
    filler.Collect(section, {{"SName", name},
                             {"UnpackedFile", entry.UnpackedFile},
                             {"ParentFile", entry.ParentFile},
                             {"PFilesize", size.View()}});
    const bool unnumbered = filler.Caption().empty();
    if (unnumbered && (header == section.end() || header->Depth != 0)) continue;
    std::unique_ptr<ReportRow> row = NewRow(entry, filler, unnumbered);
    row->Section = sectionPlace;
    row->SectionName.assign(name);
    rows.Rows.push_back(std::move(row));
  }
}

// Builds the rows of one entry; a file that cannot be read gets none and says why.
void BuildRows(UnPacked& entry, RowFiller& filler, bool sectioned, bool keepEmptyUnitRow, DefinitionText& text,
               EntryRows& rows) {
  if (const archive::Status read = ReadDefinitionText(entry, text); !read) {
    rows.Unread = read.message();
    return;
  }
  if (sectioned) {
    BuildSectionRows(entry, filler, text.Statements(), rows);
  } else {
    BuildUnitRow(entry, filler, keepEmptyUnitRow, text.Statements(), rows);
  }
}

// Appends entries' rows as they were built apart: the listed ones to view, the
// held-back ones to heldBack (dropped without one), each row's other keys numbered in
// view's registry in the order they are appended and its cells of view's key columns
// filled; and reports entries that could not be read. Finish adds the key columns
// that view's choice asks for, now that the rows are there.
class RowAppender {
 public:
  RowAppender(ReportView& view, ReportView* heldBack, FillReport& report)
      : view_(view), heldBack_(heldBack), report_(report), cells_(view) {}

  void Append(EntryRows& rows, UnPacked& entry) {
    for (auto& row : rows.Rows) {
      ReportView* target = row->Unnumbered ? heldBack_ : &view_;
      if (target == nullptr) continue;
      if (!row->OtherKeys.Empty() && rows.OtherKeys != nullptr) Renumber(*rows.OtherKeys, row->OtherKeys);
      cells_.Fill(*row);
      target->AppendRow(std::move(row));
    }
    if (!rows.Unread.empty()) report_.Unread.push_back({&entry, std::move(rows.Unread)});
  }

  void Finish() { AddChosenKeyColumns(view_, heldBack_, false); }

 private:
  static constexpr KeyNumber NotYet = static_cast<KeyNumber>(-1);

  void Renumber(const KeyRegistry& built, KeyValues& values) {
    std::vector<KeyNumber>& numbers = NumbersOf(built);
    values.Renumber([&](KeyNumber key) {
      if (numbers.size() <= key) numbers.resize(built.Size(), NotYet);
      if (numbers[key] == NotYet) numbers[key] = view_.Keys().Intern(built.Name(key));
      return numbers[key];
    });
  }

  // The view's number of each key of built that was met so far; one builder's rows
  // usually follow each other.
  std::vector<KeyNumber>& NumbersOf(const KeyRegistry& built) {
    if (last_ < numbers_.size() && numbers_[last_].first == &built) return numbers_[last_].second;
    for (last_ = 0; last_ < numbers_.size(); ++last_) {
      if (numbers_[last_].first == &built) return numbers_[last_].second;
    }
    numbers_.emplace_back(&built, std::vector<KeyNumber>());
    return numbers_.back().second;
  }

  ReportView& view_;
  ReportView* heldBack_;
  FillReport& report_;
  KeyCellFiller cells_;
  std::vector<std::pair<const KeyRegistry*, std::vector<KeyNumber>>> numbers_;
  std::size_t last_ = 0;
};

// From this many entries on, a pass builds rows on more threads than one: reading a
// file and filling its rows need nothing but the file, and the rows are then appended
// in the order of the slots, so the result does not depend on the threads.
constexpr std::size_t EntriesWorthAThread = 64;

// The rows of each entry of entries, in order, built on up to `threads` threads;
// keepEmptyUnitRow, when given, tells for each entry whether a unit without a
// first-column value keeps its row in the view.
std::vector<EntryRows> BuildRowsOf(const std::vector<UnPacked*>& entries, const LineList& fields, bool sectioned,
                                   bool readsOtherKeys, unsigned threads,
                                   const std::vector<bool>* keepEmptyUnitRow = nullptr) {
  std::vector<EntryRows> built(entries.size());
  const auto buildRange = [&](std::size_t first, std::size_t last) {
    RowBuilder builder(fields, sectioned, readsOtherKeys);  // reused for every entry of the range
    for (std::size_t i = first; i < last; ++i)
      built[i] = builder.Build(*entries[i], keepEmptyUnitRow != nullptr && (*keepEmptyUnitRow)[i]);
  };
  const std::size_t parts =
      std::max<std::size_t>(1, std::min<std::size_t>(threads, entries.size() / EntriesWorthAThread));
  std::vector<std::future<void>> others;
  for (std::size_t part = 1; part < parts; ++part) {
    others.push_back(std::async(std::launch::async, buildRange, entries.size() * part / parts,
                                entries.size() * (part + 1) / parts));
  }
  buildRange(0, entries.size() / parts);
  for (std::future<void>& other : others) other.get();  // passes on what a thread raised
  return built;
}

bool SameEntry(const UnPacked* a, const UnPacked& b) {
  return a != nullptr && a->ParentFile == b.ParentFile && a->UnpackedFile == b.UnpackedFile;
}

void RemoveRowsOf(ReportView& view, const UnPacked& entry) {
  for (int i = 0; i < view.RowCount();) {
    if (SameEntry(view.Row(i).Data, entry)) {
      view.RemoveRow(i);  // the next row moves into place i
    } else {
      ++i;
    }
  }
}

}  // namespace

struct RowBuilder::State {
  State(const LineList& fields, bool isSectioned, bool readsOtherKeys)
      : filler(fields, readsOtherKeys), sectioned(isSectioned) {}
  RowFiller filler;
  DefinitionText text;
  bool sectioned;
};

RowBuilder::RowBuilder(const LineList& fields, bool sectioned, bool readsOtherKeys)
    : state_(std::make_unique<State>(fields, sectioned, readsOtherKeys)) {}
RowBuilder::~RowBuilder() = default;

EntryRows RowBuilder::Build(UnPacked& entry, bool keepEmptyUnitRow) {
  EntryRows rows;
  BuildRows(entry, state_->filler, state_->sectioned, keepEmptyUnitRow, state_->text, rows);
  rows.OtherKeys = state_->filler.OtherKeys();
  return rows;
}

std::string ValueOf(const LineList& lines, std::string_view key) {
  for (const std::string& line : lines) {
    const std::size_t separator = line.find('=');
    if (separator == key.size() && archive::NamesEqual(std::string_view(line).substr(0, separator), key)) {
      return line.substr(separator + 1);
    }
  }
  return {};
}

void FillItem(ReportRow& row, const LineList& lines, const LineList& fields) {
  RowFiller filler(fields, false);
  filler.Collect(std::span<const std::string>(lines), {});
  filler.Fill(row);
}

FillReport FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode, UnPacked* entry,
                    ReportView* heldBack, BuiltRows* builtBefore) {
  FillReport report;
  if (mode == NewEntriesPass) {
    // The entries whose rows were not built before.
    std::vector<UnPacked*> entries;
    for (std::int32_t slot = table.Listed; slot < table.Count; ++slot) {
      UnPacked& unpacked = SlotAt(table, slot);
      if (!unpacked.Data.empty() && (builtBefore == nullptr || !builtBefore->contains(&unpacked))) {
        entries.push_back(&unpacked);
      }
    }
    std::vector<EntryRows> built = BuildRowsOf(entries, table.Fields, sectioned, view.ReadsOtherKeys(),
                                               archive::ThreadsFor(entries.size() / EntriesWorthAThread));
    RowAppender appender(view, heldBack, report);
    std::size_t next = 0;
    for (std::int32_t slot = table.Listed; slot < table.Count; ++slot) {
      UnPacked& unpacked = SlotAt(table, slot);
      if (unpacked.Data.empty()) continue;
      if (next < entries.size() && entries[next] == &unpacked) {
        appender.Append(built[next++], unpacked);
      } else {
        appender.Append(builtBefore->at(&unpacked), unpacked);
      }
    }
    table.Listed = table.Count;
    appender.Finish();
  } else if (mode == EntryRefresh && entry != nullptr) {
    RemoveRowsOf(view, *entry);
    if (heldBack != nullptr && heldBack != &view) RemoveRowsOf(*heldBack, *entry);
    // A refreshed unit keeps its row even without a caption, so the edited entry stays
    // reachable from its view.
    EntryRows rows = RowBuilder(table.Fields, sectioned, view.ReadsOtherKeys()).Build(*entry, true);
    RowAppender appender(view, heldBack, report);
    appender.Append(rows, *entry);
    appender.Finish();
  }
  view.FitAllColumns();
  view.Sort();
  return report;
}

FillReport FillEntries(ReportView& view, const AllUnpacked& table, bool sectioned, std::span<UnPacked* const> entries,
                       ReportView* heldBack) {
  FillReport report;
  std::vector<UnPacked*> withBytes;
  for (UnPacked* entry : entries) {
    if (!entry->Data.empty()) withBytes.push_back(entry);
  }
  std::vector<EntryRows> built = BuildRowsOf(withBytes, table.Fields, sectioned, view.ReadsOtherKeys(),
                                             archive::ThreadsFor(withBytes.size() / EntriesWorthAThread));
  RowAppender appender(view, heldBack, report);
  for (std::size_t i = 0; i < withBytes.size(); ++i) appender.Append(built[i], *withBytes[i]);
  appender.Finish();
  view.FitAllColumns();
  view.Sort();
  return report;
}

FillReport RefreshEntries(ReportView& view, const AllUnpacked& table, bool sectioned,
                          std::span<UnPacked* const> entries, ReportView* heldBack) {
  // Entries by path, as a refresh matches them, each with whether it had a row in view.
  std::unordered_map<std::string, std::size_t> placeOf;
  std::vector<UnPacked*> refreshed;
  for (UnPacked* entry : entries) {
    if (placeOf.try_emplace(entry->ParentFile + '\0' + entry->UnpackedFile, refreshed.size()).second)
      refreshed.push_back(entry);
  }
  std::vector<bool> inView(refreshed.size(), false);
  const auto placeOfRow = [&placeOf](const ReportRow& row) -> const std::size_t* {
    if (row.Data == nullptr) return nullptr;
    const auto found = placeOf.find(row.Data->ParentFile + '\0' + row.Data->UnpackedFile);
    return found != placeOf.end() ? &found->second : nullptr;
  };
  view.RemoveRowsIf([&](const ReportRow& row) {
    const std::size_t* place = placeOfRow(row);
    if (place != nullptr) inView[*place] = true;
    return place != nullptr;
  });
  if (heldBack != nullptr && heldBack != &view)
    heldBack->RemoveRowsIf([&](const ReportRow& row) { return placeOfRow(row) != nullptr; });

  FillReport report;
  std::vector<UnPacked*> withBytes;
  std::vector<bool> keepEmpty;
  for (std::size_t i = 0; i < refreshed.size(); ++i) {
    if (refreshed[i]->Data.empty()) continue;
    withBytes.push_back(refreshed[i]);
    keepEmpty.push_back(inView[i]);
  }
  std::vector<EntryRows> built = BuildRowsOf(withBytes, table.Fields, sectioned, view.ReadsOtherKeys(),
                                             archive::ThreadsFor(withBytes.size() / EntriesWorthAThread), &keepEmpty);
  RowAppender appender(view, heldBack, report);
  for (std::size_t i = 0; i < withBytes.size(); ++i) appender.Append(built[i], *withBytes[i]);
  appender.Finish();
  view.FitAllColumns();
  view.Sort();
  return report;
}

void FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode, UnPacked* entry) {
  const FillReport report = FillView(view, table, sectioned, mode, entry, nullptr, nullptr);
  if (!report.Unread.empty()) throw RangeError(report.Unread.front().Message, RangeError::WholeMessage);
}

}  // namespace marrowick
