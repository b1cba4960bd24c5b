// Changing one value of a definition in its file's text, as a cell edit, a batch and a
// CSV import do. Only the bytes of the value change: the value of the statement that
// the row builder reads (the first key=value statement of the key in the definition,
// letter case ignored: in the whole file for a unit, in the section for a sectioned
// file; a key of the tables' columns also inside nested blocks, a key "BLOCK.key"
// inside the block, as nested_keys.h tells), with comments, blanks, the ";" after the
// value, line ends and every other byte kept as they were.
//
// The rules:
//   - The value is what the row builder reads: the text after the "=" up to its ";"
//     (or its comment, brace or line end), without the blanks before that end. The new
//     value is written without the blanks at its ends in place of the old value
//     without the blanks at its ends: the ";" and everything after it stay, and so do
//     the blanks around the old value, so "Range = 230 ; // old" becomes
//     "Range = 600 ; // old", "range=400;\t" becomes "range=440;\t", and in
//     "a=1; b=2;" only one of the two changes. An empty value gets the new one at the
//     end of its "=": "Range= ;" becomes "Range=600 ;".
//   - A key the definition lacks is added as a new line "\tKey=value;" (the key as
//     given) at the definition's own level: before the line of the definition's own
//     closing brace, or, where a nested block such as "[DAMAGE]{...}" comes first,
//     before the line of that block's header, so that the row builder (which ends a
//     section at the nested block's "}") reads it in the definition and the game reads
//     it as a key of the definition, not of the block. A unit file without braces gets
//     the line "Key=value;" at its end. A key "BLOCK.key" is added as "key=value;"
//     before the line of the block's closing brace, indented as the block's last key;
//     a definition without that block is refused. The line ends in the file's own line
//     end (the first one it uses, line_ends.h; CR LF in a file without one), and a last
//     line without a line end gets that line end first.
//   - Setting a value the definition lacks to an empty value changes nothing: the
//     cell reads empty already.
//   - Refused, with a message: the keys ParentFile, UnPackedFile and PFileSize (not
//     in the file) and, in a sectioned file, SName (the name in the section's header,
//     which other definitions refer to: it is renamed on the Edit Page, never by a
//     value change); a value that holds a line end, a zero byte, ";", a brace, "//" or
//     "/*"; a value that a "/* */" comment interrupts; a key to add that is no plain
//     name; a definition whose braces share a line with the place where the line
//     would go; a file that cannot be read; a file that would pass 16 MiB.
//   - Every change is read back before it is returned: the new text must hold the same
//     statements as the old one, the changed value (or the added statement) aside,
//     or the change is refused. So no edit can move a line into a comment, change a
//     section's bounds or change any other value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/outcome.h"
#include "catalogue/text/definition_text.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// Why the cells of key cannot be changed in place, or nothing when they can: a phrase
// in lower case ("ParentFile is the archive's path, not a value in the file").
// sectioned: the key is a column of a sectioned table (weapons, download, corpses),
// where SName is the name in the section's header; in the units table it is a key.
std::optional<std::string> KeyNotEditable(std::string_view key, bool sectioned);

// Why value cannot be written as a value, or nothing when it can (blanks at its ends
// are dropped before the value is written, so they are no reason).
std::optional<std::string> ValueNotWritable(std::string_view value);

enum class ValueEditOutcome {
  Replaced,   // the value of the key's statement was replaced
  Added,      // the definition lacked the key: a line was added
  Unchanged,  // the definition reads that value already: Bytes is empty
  Skipped,    // ChangeValue's rule gave no value: Bytes is empty
  Refused,    // the sentence says why; nothing changes
};

struct ValueEditResult {
  // How the edit ended; for Refused, its sentence says why: a phrase in lower case that
  // follows "cannot change KEY of NAME: ": "the value holds \";\", which would end it there".
  archive::Outcome<ValueEditOutcome> outcome{ValueEditOutcome::Refused, {}, {}};
  std::string Bytes;     // Replaced, Added: the file's new bytes
  bool HadKey = false;   // the definition gave the key a value (maybe an empty one)
  std::string OldValue;  // that value as a cell shows it; empty when it had none
  std::string NewValue;  // the value as written (without the blanks at its ends)

  bool Changed() const { return outcome == ValueEditOutcome::Replaced || outcome == ValueEditOutcome::Added; }
};

// The bytes that give the key of one definition of entry the value `value`, from the
// file's bytes `bytes` (entry names the file in messages). section is the definition's
// place in a sectioned file (ReportRow::Section: sections end at each "}"), or -1 for
// a unit file (the whole file is one definition).
ValueEditResult ReplaceValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                             std::string_view value);
// The same from the entry's own bytes (its first PFileSize bytes).
ValueEditResult ReplaceValue(const UnPacked& entry, int section, std::string_view key, std::string_view value);

// The same with the new value worked out from the definition's own: valueFor gets
// whether the definition has the key and its value as a cell shows it, and gives the
// new value, or nothing to leave the definition as it is (Skipped). The file is read
// once for both.
using ValueFromOld = std::function<std::optional<std::string>(bool hadKey, std::string_view oldValue)>;
ValueEditResult ChangeValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                            const ValueFromOld& valueFor);

// What ChangeValue reads a file into, kept by a caller that changes many files so that
// their readings reuse one another's memory instead of taking it afresh for each.
struct ValueEditMemory {
  DefinitionText Before;  // the file as given
  DefinitionText After;   // the file as changed, read back
  std::vector<std::size_t> LineStarts;
};
ValueEditResult ChangeValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                            const ValueFromOld& valueFor, ValueEditMemory& memory);

// The opposite of a line that ReplaceValue added: takes the key's statement out of one
// definition, with its whole line, where it stands alone on that line (blanks, the
// statement, its ";", blanks and a "//" comment). Unchanged when the definition lacks
// the key; Refused, with why, when taking the line out would change anything else the
// file holds (another statement on the line, a comment running on), read back as
// ReplaceValue reads its changes back.
ValueEditResult RemoveValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key);

// The value that one definition gives key, as the row builder reads it from bytes.
struct DefinitionValue {
  bool Readable = false;  // false: the file cannot be read or holds no such definition
  bool HadKey = false;
  std::string Value;    // as a cell shows it; empty when the definition lacks the key
  std::string Message;  // not Readable: why
};
DefinitionValue ReadDefinitionValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key);

// Whether a cell can be edited before its new value is known (the window's F2): why
// not, or nothing when it can. The key, the file's reading and the place of the value
// or of the line to add are checked; the new value is checked by ReplaceValue.
std::optional<std::string> CellNotEditable(const UnPacked& entry, int section, std::string_view key);

// The entry's first PFileSize bytes (all of Data when PFileSize does not fit it).
std::string_view EntryBytes(const UnPacked& entry);

}  // namespace marrowick
