// New definitions from old ones, and definitions taken out of their files, as bytes
// that a caller saves (marrowick-cli duplicate) or keeps as a pending change (the
// window): nothing here writes to an archive.
//
//   - A unit is copied as its whole file, under the path "units\NEWNAME.FBI", with
//     UnitName set to NEWNAME and UnitNumber to the number given (each a ReplaceValue:
//     every other byte as it was, a key the unit lacks added as ReplaceValue adds it).
//     Its Name and every other key stay; the build menus that name it are not copied.
//   - A definition of a sectioned file (a weapon) is copied as its bytes (its extent,
//     section_extent.h) with its header renamed and its number key (a weapon's ID) set,
//     appended to the bytes of the file it goes into, after a line end where that file's
//     last line has none. The result is read back as the row builder reads it: the
//     file's definitions must read as before, with the copy after them.
//   - A sectioned definition is removed with its extent; every byte outside it stays,
//     and the file's other definitions must read back as before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/outcome.h"
#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// Why name cannot be the name of a new definition (and of a unit's file): a phrase
// ("the name holds \";\", which would end it there"); nothing when it can.
std::optional<std::string> NewDefinitionNameProblem(std::string_view name);

// The number that a definition gives in column, as the game reads a number: the digits
// at its start, after blanks and a sign ("12", " 12", "12.5" and "12abc" give 12).
std::optional<std::int64_t> LeadingNumber(std::string_view cell);

// The lowest whole number from 1 up that no row of the views gives in their column
// `column` (each view's own index of it), read by LeadingNumber.
struct NumberColumn {
  const ReportView* View = nullptr;
  int Column = 0;
};
std::int64_t LowestFreeNumber(std::span<const NumberColumn> columns);

enum class BytesOutcome {
  Made,     // Bytes hold the file's new bytes
  Refused,  // there are none: the sentence says why (a phrase)
};

// The outcome of a copy or removal: bytes, or why there are none.
struct CopiedFileBytes {
  archive::Outcome<BytesOutcome> outcome{BytesOutcome::Made, {}, {}};
  std::string Path;   // the file the bytes are for
  std::string Bytes;  // the file's new bytes

  bool ok() const { return outcome == BytesOutcome::Made; }
};

// A unit's file copied under newName with unitNumber; entry names the old file.
CopiedFileBytes CopyUnitFile(const UnPacked& entry, std::string_view newName, std::int64_t unitNumber);

// The definition at place section of entry (a sectioned file of a table with fields)
// copied as newName, its key numberKey (none: no key is set) set to number, appended to
// target: the bytes of the file it goes into (entry's own, or another archive's file of
// that path; empty for a new file), whose path is entry's.
CopiedFileBytes CopySection(const UnPacked& entry, int section, std::string_view newName,
                            std::optional<std::string_view> numberKey, std::int64_t number, std::string_view target,
                            const LineList& fields);

// Entry's bytes without the definition at place section.
CopiedFileBytes RemoveSection(const UnPacked& entry, int section, const LineList& fields);

}  // namespace marrowick
