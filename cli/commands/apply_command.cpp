// apply ARCHIVE... CSV [--table T] [--dry-run] [--column FORMULA]... [--build-power N]
// [--format F]: the cells of a CSV in the
// format that list --format csv and the window's Export table write, edited in a
// spreadsheet, brought back as value changes and saved in one rewrite per archive.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/system/atomic_file.h"
#include "catalogue/changes/csv_import.h"
#include "catalogue/changes/csv_reading.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/workspace.h"
#include "catalogue/text/text_encoding.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/support/change_saving.h"
#include "cli/support/computed_options.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

// A CSV of every definition of a large mod is a few MiB.
constexpr std::uint64_t MaxCsvSize = 256u << 20;

struct ApplyRequest {
  LineList Operands;  // archives, then the CSV
  ListingKind Table = ListingKind::Units;
  bool DryRun = false;
  ComputedColumnRequest Computed;  // the formulas of the CSV's computed columns
  TableFormat Format = TableFormat::Tsv;
};

std::string ReadCsvFile(const std::string& path) {
  const auto bytes = archive::ReadToEnd(path, MaxCsvSize + 1);
  if (!bytes) throw CommandFailure(bytes.message());  // names the file itself
  if (bytes->size() > MaxCsvSize)
    throw CommandFailure(path + " holds more than " + std::to_string(MaxCsvSize >> 20) + " MiB; nothing was read");
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

int ApplyChanges(const ApplyRequest& request) {
  if (request.Operands.size() < 2) throw UsageError("apply: name the archives, then the CSV file");
  const LineList archives(request.Operands.begin(), request.Operands.end() - 1);
  const std::string& csvPath = request.Operands.back();
  const std::string csv = ReadCsvFile(csvPath);

  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);
  // The CSV's columns may name any key of the definitions, or a computed column.
  (void)SetUpComputedColumns(*workspace, request.Table, request.Computed, "apply");
  ReadKeysForComputedColumns(*workspace, request.Table);
  // What could not be read is named; the rest is changed, and the command then fails.
  const bool complete = LoadArchives(*workspace, archives);
  // A computed column of an export is worked out, so that its cells compare as they
  // were exported: an unchanged one changes nothing, a changed one is no value to set.
  std::string_view text = csv;
  if (text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
  const std::vector<CsvRecord> records = ReadCsv(text).Records;
  if (!records.empty()) {
    for (const std::string& cell : records.front().Cells) {
      if (IsComputedName(TrimBlanks(cell))) (void)workspace->ComputedColumnOf(request.Table, TrimBlanks(cell));
    }
  }
  const CsvImportPreview preview = PreviewCsvImport(csv, listing.View, &listing.Unlisted, listing.Name);
  if (preview.outcome == ImportOutcome::NotRead) {
    throw CommandFailure(csvPath + ": " + preview.outcome.sentence + "; nothing was applied");
  }

  WriteChangeTable(preview.Values, request.Format);
  for (const std::string& column : preview.IgnoredColumns) ReportLine(csvPath + ": " + column + "; left alone");
  for (const CsvLineProblem& line : preview.Unmatched)
    ReportLine(csvPath + ": line " + std::to_string(line.Line) + ": " + line.Reason + "; not applied");
  const bool leftOut = ReportLeftOut(preview.Values);
  const bool whole = preview.IgnoredColumns.empty() && preview.Unmatched.empty() && !leftOut;
  if (preview.Values.Changes.empty() && whole) {
    ReportLine("apply: nothing was changed: " + (preview.LinesRead == 0
                                                     ? csvPath + " holds no line of a definition"
                                                     : "no cell of " + csvPath + " differs from its definition"));
  }
  const ChangesSaved saved = request.DryRun ? ChangesSaved{!preview.Values.Changes.empty(), true}
                                            : SaveChanges(workspace->Record(), preview.Values, "apply");
  return ChangeExitStatus(saved.AnyWritten, complete && whole && saved.AllWritten);
}

}  // namespace

void AddApplyCommand(CommandSet& commands) {
  auto request = std::make_shared<ApplyRequest>();
  CommandArguments arguments =
      commands
          .Add("apply",
               "Brings back a table edited in a spreadsheet: CSV, the last operand, is read in\n"
               "the format that list --format csv and the window's Export table write (a header\n"
               "line of column keys, a line a definition), in UTF-8 with or without a byte order\n"
               "mark, or as the definitions' bytes where it is not valid UTF-8 (list --bytes, or\n"
               "a spreadsheet that saves Latin-1); a character that one byte cannot hold stops\n"
               "it with its line and column. Every operand before CSV is an archive. Each cell\n"
               "that differs from the definition's value becomes a change, made as set makes\n"
               "it, and each archive is saved once. Cells compare without the blanks at their\n"
               "ends, numbers by value (0.10 is 0.1), so an unchanged export changes nothing.\n"
               "A line is found by its ParentFile (as spelled, the same file, or the one open\n"
               "archive of that file name) and UnPackedFile cells; in a sectioned table also by\n"
               "SName, else by the first column. A column may name any key the definitions\n"
               "hold (list --keys and --every-key print them). A computed column of the CSV\n"
               "(@DPS, or a formula given again with --column) is worked out and compared: an\n"
               "unchanged one changes nothing, and a changed cell is named as one that cannot\n"
               "be set. Lines that fit no definition, or several, columns of keys that no\n"
               "definition holds, and cells that cannot be set (PFileSize, SName) are named on\n"
               "standard error, and the rest is applied, as set applies it (a value another\n"
               "program changed meanwhile is left as it wrote it). Exit status as set's: 0 when\n"
               "all was applied, 3 when the rest was and something was left out, 1 when nothing\n"
               "was written. Prints a line per change: Definition, Key, Old, New, File,\n"
               "Archive; a CSV that changes nothing says so on standard error.\n"
               "  e.g. apply base.ufo patch.ufo --table weapons weapons.csv --dry-run",
               [request] { return ApplyChanges(*request); })
          .Operands("ARCHIVE... CSV", request->Operands, "the archives, then the CSV file")
          .Choice("--table", request->Table, TableChoices(), "the table the CSV is of (default units)")
          .Flag("--dry-run", request->DryRun, "print the changes and write nothing");
  AddComputedColumnOptions(arguments, request->Computed);
  arguments.Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)");
}

}  // namespace marrowick::cli
