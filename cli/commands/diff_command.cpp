// diff OLD NEW [--table T] [--format tsv|csv|json|markdown]: what changed from one
// version of a mod to the next: definitions added, removed and changed, key by key, and
// the other files added, removed and changed. Exit status 0 when nothing differs, 1 when
// something does, 3 when an archive or a file could not be read (or the output could
// not be written), so that "differences" is never told for a comparison that failed.
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/read/loaded_archive.h"
#include "catalogue/compare/mod_diff.h"
#include "catalogue/compare/mod_diff_text.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"
#include "store/messages/open_failure.h"
#include "store/tables/errors.h"

namespace marrowick::cli {
namespace {

constexpr int ExitSame = 0;
constexpr int ExitDiffers = 1;
constexpr int ExitTrouble = 3;

struct DiffRequest {
  std::string Older;
  std::string Newer;
  std::optional<ListingKind> Table;  // nothing: every table, and the other files
  DiffFormat Format = DiffFormat::Tsv;
  bool Bytes = false;  // tsv and csv as the definitions' bytes, not UTF-8
};

// One version of the mod loaded as list loads it, every key of every table read, the
// definitions without a number too.
std::unique_ptr<Workspace> Loaded(const std::string& archive, bool& complete) {
  std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  workspace->SetReadsOtherKeys(true);
  workspace->SetListUnnumbered(true);
  if (!LoadArchives(*workspace, {archive})) complete = false;
  if (workspace->LoadedArchives() == 0)
    throw CommandFailure("diff: " + archive + " could not be read, so nothing was compared");
  return workspace;
}

// The other files of both archives compared; what cannot be read is named.
archive::FileDifferences OtherFiles(const DiffRequest& request, Workspace& workspace, bool& complete) {
  const auto read = [](const std::string& path) {
    auto loaded = archive::LoadedArchive::Read(path);
    if (!loaded) throw CommandFailure(OpenFailureText(path, loaded.error()));
    return std::move(*loaded);
  };
  const std::unique_ptr<archive::LoadedArchive> older = read(request.Older);
  const std::unique_ptr<archive::LoadedArchive> newer = read(request.Newer);
  archive::FileDifferences files =
      archive::CompareArchiveFiles(older->reader(), newer->reader(),
                                   [&workspace](std::string_view path) { return !IsTableFile(workspace, path); });
  for (const archive::UnreadFile& unread : files.unread) {
    ReportLine((unread.inOlder ? request.Older : request.Newer) + ": " + unread.path +
               ": cannot be read, so whether it changed is not known: " + unread.cause.message);
    complete = false;
  }
  return files;
}

int Compare(const DiffRequest& request) {
  bool complete = true;
  const std::unique_ptr<Workspace> older = Loaded(request.Older, complete);
  const std::unique_ptr<Workspace> newer = Loaded(request.Newer, complete);
  ModDifferences differences;
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    if (request.Table && *request.Table != kind) continue;
    const Listing was = older->ListingOf(kind);
    const Listing is = newer->ListingOf(kind);
    std::vector<DefinitionDifference> table =
        CompareDefinitions(kind, is.Sectioned, DefinitionsOf(was), DefinitionsOf(is));
    differences.Definitions.insert(differences.Definitions.end(), std::make_move_iterator(table.begin()),
                                   std::make_move_iterator(table.end()));
  }
  if (!request.Table) differences.Files = OtherFiles(request, *newer, complete);
  WriteOut(FormatModDifferences(differences, request.Format, std::filesystem::path(request.Older).filename().string(),
                                std::filesystem::path(request.Newer).filename().string(), EncodingOf(request.Bytes)));
  FlushOut();
  if (!complete) return ExitTrouble;
  return differences.Empty() ? ExitSame : ExitDiffers;
}

// Every failure ends with ExitTrouble, not with the 1 that tells of differences.
int Diff(const DiffRequest& request) {
  try {
    return Compare(request);
  } catch (const UsageError&) {
    throw;
  } catch (const CommandFailure& failure) {
    ReportLine(failure.what());
  } catch (const std::exception& error) {
    ReportLine(ErrorText(error));
  }
  DiscardOut();  // a change list cut short is no answer
  return ExitTrouble;
}

}  // namespace

void AddDiffCommand(CommandSet& commands) {
  auto request = std::make_shared<DiffRequest>();
  commands
      .Add("diff",
           "What changed from the archive OLD to NEW: the definitions of each table added,\n"
           "removed and changed, matched by name (a unit's UnitName, a section's name; a\n"
           "build menu's section within its file), with a line for every key whose value\n"
           "differs, read as the game reads it: the table's columns and every other key\n"
           "(BLOCK.key for a key of a nested block). Values compare as their bytes, without\n"
           "the blanks at their ends. Then the files outside the four tables added, removed\n"
           "or changed, by content hash. tsv, csv and json have the columns Table, Change,\n"
           "Definition, Key, Old, New, File, in UTF-8 as list writes them (--bytes: tsv and\n"
           "csv as the definitions' bytes); markdown is a change list to publish, in UTF-8,\n"
           "a heading per table and a bullet per definition (key: old -> new). --table\n"
           "compares that table alone, without the other files.\n"
           "Exit status: 0 nothing differs, 1 something differs, 2 a usage error, 3 an\n"
           "archive or a file could not be read (each is named; what could be read is\n"
           "still compared) or the output could not be written.",
           [request] { return Diff(*request); })
      .Operand("OLD", request->Older, "the older version of the mod")
      .Operand("NEW", request->Newer, "the newer version")
      .Choice("--table", request->Table,
              Choices<std::optional<ListingKind>>{{"units", ListingKind::Units},
                                                  {"weapons", ListingKind::Weapons},
                                                  {"download", ListingKind::Download},
                                                  {"corpses", ListingKind::Corpses}},
              "compare only this table")
      .Choice("--format", request->Format,
              Choices<DiffFormat>{{"tsv", DiffFormat::Tsv},
                                  {"csv", DiffFormat::Csv},
                                  {"json", DiffFormat::Json},
                                  {"markdown", DiffFormat::Markdown}},
              "the output format (default tsv)")
      .Flag("--bytes", request->Bytes, BytesHelp);
}

}  // namespace marrowick::cli
