/*
 * Writes the differences between two mod versions as text, either as a table or as a Markdown
 * change list. FormatModDifferences chooses the writer: the three table formats share Table, which
 * fills a ReportView row by row and leaves the writing of cells to FormatTable, while Markdown
 * builds its string directly. Names, paths and values that go into Markdown pass through Plain or
 * Code first, so that their bytes become UTF-8 and their markup characters show as text. No
 * function keeps state between calls.
 */
#include "catalogue/compare/mod_diff_text.h"

#include <algorithm>
#include <array>

#include "archive/format/path.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/text/text_encoding.h"

namespace marrowick {

const char* TableName(ListingKind table) {
  switch (table) {
    case ListingKind::Units: return "units";
    case ListingKind::Weapons: return "weapons";
    case ListingKind::Download: return "download";
    case ListingKind::Corpses: return "corpses";
  }
  return "";
}

const char* ChangeName(DefinitionChangeKind kind) {
  switch (kind) {
    case DefinitionChangeKind::Added: return "added";
    case DefinitionChangeKind::Removed: return "removed";
    case DefinitionChangeKind::Changed: return "changed";
  }
  return "";
}

const char* ChangeName(archive::FileDifferenceKind kind) {
  switch (kind) {
    case archive::FileDifferenceKind::Added: return "added";
    case archive::FileDifferenceKind::Removed: return "removed";
    case archive::FileDifferenceKind::Changed: return "changed";
  }
  return "";
}

namespace {

const char* Heading(ListingKind table) {
  switch (table) {
    case ListingKind::Units: return "Units";
    case ListingKind::Weapons: return "Weapons";
    case ListingKind::Download: return "Build menus";
    case ListingKind::Corpses: return "Corpses";
  }
  return "";
}

std::string HashText(const std::optional<archive::ContentHash>& hash) { return hash ? hash->Hex() : std::string(); }

// The check of Kind has to come with the comparison: an added or removed definition has one empty
// file name, which would differ from the other and pass for a move.
bool Moved(const DefinitionDifference& difference) {
  return difference.Kind == DefinitionChangeKind::Changed &&
         !archive::NamesEqual(difference.OldFile, difference.NewFile);
}

std::string Table(const ModDifferences& differences, TableFormat format, TableEncoding encoding) {
  ReportView table;
  // The first caption belongs to each row's Caption, the other six to SubItems in the same order,
  // so a new column has to be added here and in the lambda below.
  for (const char* caption : {"Table", "Change", "Definition", "Key", "Old", "New", "File"})
    table.AddColumn().Caption = caption;
  const auto add = [&table](std::string tableName, std::string change, std::string name, std::string key,
                            std::string old, std::string now, std::string file) {
    ReportRow& row = table.AppendRow();
    row.Caption = std::move(tableName);
    row.SubItems = {std::move(change), std::move(name), std::move(key),
                    std::move(old),    std::move(now),  std::move(file)};
  };
  for (const DefinitionDifference& difference : differences.Definitions) {
    const std::string file = difference.NewFile.empty() ? difference.OldFile : difference.NewFile;
    if (difference.Kind != DefinitionChangeKind::Changed) {
      add(TableName(difference.Table), ChangeName(difference.Kind), difference.Name, "", "", "", file);
      continue;
    }
    // A definition that moved and has two differing keys gives three rows: this one with the two
    // files, then one per key.
    if (Moved(difference))
      add(TableName(difference.Table), "changed", difference.Name, "", difference.OldFile, difference.NewFile, file);
    for (const KeyDifference& key : difference.Keys)
      add(TableName(difference.Table), "changed", difference.Name, key.Key, key.Old, key.New, file);
  }
  for (const archive::FileDifference& file : differences.Files.files)
    add("files", ChangeName(file.kind), file.path, "", HashText(file.oldHash), HashText(file.newHash), file.path);
  return FormatTable(table, format, encoding);
}

// The bytes as UTF-8, each byte b the character U+00bb; line ends and tabs as blanks.
std::string Utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // A line end left in a value would cut a Markdown bullet in two; CR LF becomes two blanks.
    if (c == '\r' || c == '\n' || c == '\t') {
      text += ' ';
    } else {
      AppendLatin1AsUtf8(text, c);
    }
  }
  return text;
}

// Text that Markdown shows as it is: every character that could begin emphasis, code,
// a link, an HTML tag, an entity, a table cell or a strike-through is escaped.
std::string Plain(std::string_view bytes) {
  std::string text;
  for (const char c : Utf8(bytes)) {
    // Testing single bytes after the conversion works because the listed characters are ASCII, and
    // the UTF-8 form of any other character holds only bytes from 0x80 up. "A_B" becomes "A\_B".
    if (std::string_view("\\`*_[]<>|~&").find(c) != std::string_view::npos) text += '\\';
    text += c;
  }
  return text;
}

// A code span: fenced with more backticks than the text holds in a row.
std::string Code(std::string_view bytes) {
  const std::string text = Utf8(bytes);
  // A backslash does not escape inside a code span, so the fence has to outdo the text: "a``b" has
  // a run of two and gets a fence of three.
  std::size_t longest = 0;
  for (std::size_t run = 0, i = 0; i < text.size(); ++i) {
    run = text[i] == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  // A backtick at either end would merge with the fence and lengthen it; Markdown readers drop one
  // blank from each side again.
  const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

std::string ValueText(const std::string& value) { return value.empty() ? "*(none)*" : Plain(value); }

std::string Markdown(const ModDifferences& differences, std::string_view olderName, std::string_view newerName) {
  std::string text = "# Changes from " + Plain(olderName) + " to " + Plain(newerName) + "\n";
  if (differences.Empty()) return text + "\nNo differences.\n";
  // The order of the headings comes from this list, not from the order of Definitions; within a
  // table the definitions keep the order they have.
  for (const ListingKind table :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    bool headed = false;
    for (const DefinitionDifference& difference : differences.Definitions) {
      if (difference.Table != table) continue;
      // Written at the first definition found for the table, so a table without differences has no
      // heading.
      if (!headed) text += std::string("\n## ") + Heading(table) + "\n\n";
      headed = true;
      const std::string name = "**" + Plain(difference.Name) + "**";
      switch (difference.Kind) {
        case DefinitionChangeKind::Added: text += "- Added " + name + " (" + Code(difference.NewFile) + ")\n"; break;
        case DefinitionChangeKind::Removed:
          text += "- Removed " + name + " (" + Code(difference.OldFile) + ")\n";
          break;
        case DefinitionChangeKind::Changed:
          text += "- Changed " + name + " (" + Code(difference.NewFile) + ")\n";
          if (Moved(difference)) text += "  - moved from " + Code(difference.OldFile) + "\n";
          // The two leading blanks nest the bullet under its definition. The three escaped bytes
          // are the UTF-8 form of U+2192, the arrow; the blank after them also ends the last hex
          // escape.
          for (const KeyDifference& key : difference.Keys)
            text += "  - " + Plain(key.Key) + ": " + ValueText(key.Old) + " \xE2\x86\x92 " + ValueText(key.New) + "\n";
          break;
      }
    }
  }
  if (!differences.Files.files.empty()) {
    text += "\n## Other files\n\n";
    for (const archive::FileDifference& file : differences.Files.files) {
      const char* change = file.kind == archive::FileDifferenceKind::Added     ? "Added"
                           : file.kind == archive::FileDifferenceKind::Removed ? "Removed"
                                                                               : "Changed";
      text += std::string("- ") + change + " " + Code(file.path) + "\n";
    }
  }
  return text;
}

}  // namespace

std::string FormatModDifferences(const ModDifferences& differences, DiffFormat format, std::string_view olderName,
                                 std::string_view newerName, TableEncoding encoding) {
  switch (format) {
    case DiffFormat::Tsv: return Table(differences, TableFormat::Tsv, encoding);
    case DiffFormat::Csv: return Table(differences, TableFormat::Csv, encoding);
    case DiffFormat::Json: return Table(differences, TableFormat::Json, encoding);
    case DiffFormat::Markdown: return Markdown(differences, olderName, newerName);
  }
  return {};
}

}  // namespace marrowick
