// list ARCHIVE... [--table T] [--sort COLUMN] [--format F]: one table of definitions,
// loaded, built and sorted by the same workspace as the window's.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "catalogue/table_text.h"
#include "catalogue/workspace.h"
#include "cli/archive_reading.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/standard_output.h"

namespace marrowick::cli {
namespace {

// The listing that --table names.
Listing ListingNamed(Workspace& workspace, const std::string& name) {
  for (const Listing& listing : workspace.Listings()) {
    if (listing.Name == name) return listing;
  }
  throw UsageError("list: unknown table '" + name + "'");
}

TableFormat FormatNamed(const std::string& name) {
  if (name == "csv") return TableFormat::Csv;
  if (name == "json") return TableFormat::Json;
  return TableFormat::Tsv;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The column whose key is name: spelled exactly, or else the one key that differs from
// it only in letter case (so "--sort unitname" works).
int ColumnNamed(const ReportView& view, const std::string& name, const std::string& table) {
  int caseless = -1;
  int caselessCount = 0;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const std::string& caption = view.Column(column).Caption;
    if (caption == name) return column;
    if (EqualIgnoringAsciiCase(caption, name)) {
      caseless = column;
      ++caselessCount;
    }
  }
  if (caselessCount == 1) return caseless;
  throw UsageError("list: the " + table + " table has no column '" + name + "'");
}

// The load takes what it can and skips silently what it cannot read; here the command
// must fail instead, so every archive is opened and every file that the load will take
// is read once before anything is listed.
void CheckArchivesLoadWhole(const LineList& archives, Workspace& workspace) {
  std::set<std::string> checked;
  for (const std::string& path : archives) {
    if (!checked.insert(path).second) continue;
    const ReadableArchive archive(path);
    for (const Listing& listing : workspace.Listings()) {
      for (const ArchiveEntry& entry : archive.DirectoryEntries(listing.Directory)) {
        if (!entry.IsDirectory) static_cast<void>(archive.Read(entry));
      }
    }
  }
}

}  // namespace

int RunList(const CommandLine& line) {
  const std::string tableName = OptionOr(line, "table", "units");
  const TableFormat format = FormatNamed(OptionOr(line, "format", "tsv"));
  const LineList archives(line.Operands.begin(), line.Operands.end());

  // Four tables of 2049 slots each: too large for the stack.
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  const Listing listing = ListingNamed(*workspace, tableName);
  int sortColumn = 0;
  if (const auto sort = line.Options.find("sort"); sort != line.Options.end()) {
    sortColumn = ColumnNamed(listing.View, sort->second, tableName);
  }

  CheckArchivesLoadWhole(archives, *workspace);
  workspace->OpenArchives(archives);
  workspace->ColumnClick(listing, listing.View.Column(sortColumn));
  WriteOut(FormatTable(listing.View, format));
  return 0;
}

}  // namespace marrowick::cli
