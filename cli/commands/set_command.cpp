// set ARCHIVE... ASSIGNMENT... [--table T] [--filter EXPR] [--all] [--dry-run]
// [--format F]: one or more keys of every definition that the filter keeps changed at
// once (KEY=VALUE, KEY+=N, KEY-=N, KEY*=N), as the window's Change values does, and
// saved in one rewrite per archive.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/changes/batch_change.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/support/change_saving.h"
#include "cli/support/computed_options.h"
#include "cli/support/definition_argument.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct SetRequest {
  LineList Operands;  // archives, then assignments
  ListingKind Table = ListingKind::Units;
  std::optional<std::string> Filter;
  bool All = false;
  bool DryRun = false;
  TableFormat Format = TableFormat::Tsv;
};

// Letters, digits, "_", and "." between the names of a nested block's key (DAMAGE.VTOL).
bool IsKeyByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// KEY=VALUE, KEY+=N, KEY-=N or KEY*=N, KEY being letters, digits, "_" and ".", or a
// computed column's name after "@" (which is then refused as no value in the file): the
// request it stands for (the key as written), or nothing for an operand of any other
// form.
std::optional<BatchRequest> ReadAssignment(std::string_view operand) {
  const std::size_t equals = operand.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::size_t keyEnd = equals;
  const char op = equals > 0 ? operand[equals - 1] : '\0';
  if (op == '+' || op == '-' || op == '*') --keyEnd;
  const std::string_view key = operand.substr(0, keyEnd);
  if (key.empty() || !std::all_of(key.begin() + (key.starts_with('@') ? 1 : 0), key.end(), IsKeyByte))
    return std::nullopt;
  BatchRequest request;
  request.Key = std::string(key);
  std::string value(operand.substr(equals + 1));
  switch (op) {
    case '+': request.Operation = BatchOperation::Add; break;
    case '-': {
      // Subtracting N is adding -N.
      request.Operation = BatchOperation::Add;
      const std::string_view number = TrimBlanks(value);
      if (number.starts_with('-')) {
        value = std::string(number.substr(1));
      } else if (number.starts_with('+')) {
        value = "-" + std::string(number.substr(1));
      } else {
        value = "-" + std::string(number);
      }
      break;
    }
    case '*': request.Operation = BatchOperation::MultiplyBy; break;
    default: request.Operation = BatchOperation::SetTo;
  }
  request.Operand = std::move(value);
  return request;
}

// A value that begins as an operator does ("==5", "=+5", "=*2", "=-=5") is most likely
// an operator typed twice or the wrong way round: nothing to write into a definition.
// A "-" before a number is a negative value.
std::optional<std::string> MistypedOperator(const BatchRequest& request) {
  if (request.Operation != BatchOperation::SetTo) return std::nullopt;
  const std::string_view value = TrimBlanks(request.Operand);
  if (value.empty()) return std::nullopt;
  if (value.front() != '=' && value.front() != '+' && value.front() != '*' && !value.starts_with("-="))
    return std::nullopt;
  return "the value '" + std::string(value) + "' starts with '" + std::string(1, value.front()) +
         "', which looks like a mistyped operator (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)";
}

// Why the rows to change are none: the table lists no definition, or the filter kept none.
std::string WhyNoRows(Workspace& workspace, const SetRequest& request) {
  const Listing listing = workspace.ListingOf(request.Table);
  const std::string table = "the " + std::string(listing.Name) + " table";
  if (listing.View.RowCount() > 0) return "no definition of " + table + " matches --filter";
  const int unnumbered = workspace.UnnumberedCount(request.Table);
  return table + " lists no definition" +
         (unnumbered > 0 ? " (" + std::to_string(unnumbered) + " without a value in its first column, " +
                               listing.View.Column(0).Caption + ", are changed with --all)"
                         : "");
}

int SetValues(const SetRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);

  // Archives come first; the first assignment and every operand after it are assignments.
  LineList archives;
  std::vector<BatchRequest> assignments;
  std::vector<std::size_t> otherKeys;  // the assignments of keys that are no column of the table
  for (const std::string& operand : request.Operands) {
    std::optional<BatchRequest> assignment = ReadAssignment(operand);
    if (!assignment && !assignments.empty())
      throw UsageError("set: '" + operand + "' is no assignment (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N); " +
                       "archives come before the assignments");
    if (!assignment) {
      archives.push_back(operand);
      continue;
    }
    if (const std::optional<std::string> mistake = MistypedOperator(*assignment))
      throw UsageError("set: " + operand + ": " + *mistake);
    // The value is written into definitions: the command line's UTF-8 as their bytes.
    assignment->Operand = DefinitionArgument(assignment->Operand, "set: " + operand + ": the value");
    // The key as the table spells it, which a line added for it takes; a key that is
    // no column of the table is spelled as the definitions first spell it, once read.
    if (const std::optional<int> column = OwnColumnNamed(listing.View, assignment->Key)) {
      assignment->Key = listing.View.Column(*column).Caption;
    } else {
      otherKeys.push_back(assignments.size());
    }
    if (const std::optional<std::string> problem = BatchRequestProblem(*assignment, listing.Sectioned))
      throw UsageError("set: " + operand + ": " + *problem);
    assignments.push_back(std::move(*assignment));
  }
  if (archives.empty()) throw UsageError("set: name the archives before the assignments");
  if (assignments.empty()) throw UsageError("set: no assignment given (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)");
  const FilterOption filter(listing.View, DefinitionArgument(request.Filter, "set: --filter"), "set");
  listing.View.SetReadsOtherKeys(!otherKeys.empty() || filter.NamesOtherKeys());
  // Computed columns may take values from another table (a unit's weapons): then every
  // folder is read, else only the table's own.
  if (filter.NamesComputedColumns()) {
    ReadKeysForComputedColumns(*workspace, request.Table);
  } else {
    workspace->SetLoadsOnly(request.Table);
  }

  workspace->SetListUnnumbered(request.All);
  // What could not be read is named; the rest is changed, and the command then fails.
  const bool complete = LoadArchives(*workspace, archives);
  // A key that no definition holds is most likely mistyped: a line for it in every
  // definition would help nobody, so nothing is changed at all.
  for (const std::size_t index : otherKeys) {
    BatchRequest& assignment = assignments[index];
    const std::optional<KeyNumber> key = listing.View.Keys().Find(assignment.Key);
    if (!key) {
      throw CommandFailure("set: no definition of the " + std::string(listing.Name) + " table has the key '" +
                           assignment.Key + "'; nothing was changed");
    }
    assignment.Key = listing.View.Keys().Name(*key);
  }
  const std::vector<int> rows = filter.Read(*workspace, request.Table).MatchingRows(listing.View);
  if (rows.empty()) throw CommandFailure("set: " + WhyNoRows(*workspace, request) + "; nothing was changed");
  std::string problem;
  ValueChangePreview preview = PreviewBatch(listing.View, rows, assignments, &problem);
  if (!problem.empty()) throw UsageError("set: " + problem);

  WriteChangeTable(preview, request.Format);
  const bool leftOut = ReportLeftOut(preview);
  if (preview.Changes.empty() && !leftOut) ReportLine("set: nothing was changed: every value already reads so");
  // A dry run ends as the run would, but for what other programs change meanwhile.
  const ChangesSaved saved = request.DryRun ? ChangesSaved{!preview.Changes.empty(), true}
                                            : SaveChanges(workspace->Record(), std::move(preview), "set");
  return ChangeExitStatus(saved.AnyWritten, complete && !leftOut && saved.AllWritten);
}

}  // namespace

void AddSetCommand(CommandSet& commands) {
  auto request = std::make_shared<SetRequest>();
  commands
      .Add("set",
           "Changes keys of every definition of one table that --filter keeps (every one\n"
           "without it), as the window's Change values does, and saves each archive once.\n"
           "The operands are archives up to the first ASSIGNMENT; it and every operand\n"
           "after it are assignments, applied in order (an archive whose name has the\n"
           "form of one is given as ./NAME):\n"
           "  KEY=VALUE  the value VALUE; a definition without the key gets a line (a\n"
           "             VALUE that starts as an operator does, ==5 or =+5, is refused)\n"
           "  KEY+=N, KEY-=N, KEY*=N  the number plus, minus or times N; a value that is\n"
           "             no number, or no value, is left as it is\n"
           "KEY is a column key of the table or any other key its definitions hold, letter\n"
           "case ignored; a key of a nested block is BLOCK.key (DAMAGE.VTOL=40 changes VTOL\n"
           "inside [DAMAGE], and adds it there where the block lacks it). A result is a whole\n"
           "number where the old value was one (halves rounded away from zero), else it\n"
           "keeps the old value's decimals (at most 6 more). Only each value's bytes\n"
           "change: comments, blanks and every other line stay as they are. ParentFile,\n"
           "UnPackedFile and PFileSize, and SName in a sectioned table, cannot be set.\n"
           "Values and --filter are read as UTF-8, each character one byte of the\n"
           "definition (an argument that is not UTF-8 is taken as its bytes); a character\n"
           "that one byte cannot hold is refused.\n"
           "Prints a line per change: Definition, Key, Old, New, File, Archive. Where\n"
           "another program changed a file after it was read, the changes are made on its\n"
           "text as it now is; a value it changed too is left as it wrote it. Values left\n"
           "as they are are named on standard error. Exit status: 0 when every change was\n"
           "written, 3 when the others were written and some were left as they are, 1 when\n"
           "nothing was written. A key that no definition of the table holds, or a table or\n"
           "--filter that leaves no definition to change, changes nothing, says why on\n"
           "standard error and ends the command with 1.\n"
           "  e.g. set base.ufo --filter 'Side=ARM' 'BuildCostMetal*=1.1' 'MaxDamage+=50'",
           [request] { return SetValues(*request); })
      .Operands("ARCHIVE... ASSIGNMENT...", request->Operands, "the archives, then the assignments")
      .Choice("--table", request->Table, TableChoices(), "the table to change (default units)")
      .Option("--filter", "EXPR", request->Filter, "change only the rows that match EXPR (as list --filter)")
      .Flag("--all", request->All, "also change definitions without a value in the first column")
      .Flag("--dry-run", request->DryRun, "print the changes and write nothing")
      .Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)");
}

}  // namespace marrowick::cli
