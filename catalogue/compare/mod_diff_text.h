// What changed between two versions of a mod (mod_diff.h) as text: a table (tsv, csv or
// json, as table_text.h writes them: in UTF-8, or tsv and csv as the definitions' bytes)
// with a line per changed key, or a change list in Markdown that a modder can publish.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/compare/mod_diff.h"
#include "catalogue/listing/table_text.h"

namespace marrowick {

enum class DiffFormat { Tsv, Csv, Json, Markdown };

// The words of the Table and Change columns: "units", "weapons", "download", "corpses";
// "added", "removed", "changed".
const char* TableName(ListingKind table);
const char* ChangeName(DefinitionChangeKind kind);
const char* ChangeName(archive::FileDifferenceKind kind);

// Table: the columns Table (units, weapons, download, corpses, or files for a file
// outside them), Change (added, removed, changed), Definition (its name; a file's path),
// Key, Old, New and File (the file that holds the definition, the older one's for a
// removed one). A changed definition has a line for each key that differs, and a line
// without a key, Old and New its two files, where it moved to another file; an added
// or removed one has one line without a key. A file's Old and New are its content
// hashes (ls --hash), empty where it is not there or cannot be read.
//
// Markdown (UTF-8, each byte of a name or value as the character U+00bb): a heading
// "Changes from OLDER to NEWER", then a heading for each table with differences
// ("Units", "Weapons", "Build menus", "Corpses", "Other files"), a bullet for each
// definition ("Added **VELNEW** (`units\VELNEW.FBI`)", "Removed ...", "Changed ..."),
// and below a changed one a bullet for each key: "MaxDamage: 310 → 340", a missing
// value shown as *(none)*. A mod without differences says "No differences.".
// encoding: how tsv and csv write cells (TableEncoding); Markdown is UTF-8 either way.
std::string FormatModDifferences(const ModDifferences& differences, DiffFormat format, std::string_view olderName,
                                 std::string_view newerName, TableEncoding encoding = TableEncoding::Utf8);

}  // namespace marrowick
