// Every command reads a mod whatever line ends its files use: list, compare, plot and
// check of the balance mod with its lines ending in LF alone, or in CR alone, print
// what they print for the same mod with CR LF, but for the files' sizes.
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

fs::path BalanceFixture(const std::string& part) { return fs::path(CLI_FIXTURES) / "balance" / part; }

// Output lines, with the archives' paths as marks and without the cells of the column
// PFileSize (tsv): the size of a file counts the bytes of its line ends.
std::string Comparable(const std::string& out, const std::vector<std::pair<std::string, std::string>>& marks) {
  std::string text = out;
  for (const auto& [path, mark] : marks) {
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + mark.size()))
      text.replace(at, path.size(), mark);
  }
  std::vector<std::vector<std::string>> rows;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string>& cells = rows.emplace_back();
    const std::string line = text.substr(start, end - start);
    for (std::size_t cell = 0;;) {
      const std::size_t tab = line.find('\t', cell);
      cells.push_back(line.substr(cell, tab - cell));
      if (tab == std::string::npos) break;
      cell = tab + 1;
    }
    start = end + 1;
  }
  std::size_t sizeColumn = std::string::npos;
  for (std::size_t k = 0; !rows.empty() && k < rows[0].size(); ++k)
    if (rows[0][k] == "PFileSize") sizeColumn = k;
  std::string comparable;
  for (const std::vector<std::string>& cells : rows) {
    if (!cells.empty() && cells[0] == "PFileSize") continue;  // compare's row of sizes
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k != 0) comparable += '\t';
      if (k != sizeColumn) comparable += cells[k];
    }
    comparable += '\n';
  }
  return comparable;
}

class LineEnds : public CliTest {};

TEST_F(LineEnds, EveryCommandReadsTheModAsWithCrLf) {
  const std::string base = PackFolder(BalanceFixture("base"), "base.ufo");
  const std::string patch = PackFolder(BalanceFixture("patch"), "patch.ufo");
  const std::vector<std::vector<std::string>> commands{
      {"list", "{base}", "{patch}"},
      {"list", "{base}", "{patch}", "--table", "weapons", "--sort", "Range", "--numeric"},
      {"list", "{base}", "{patch}", "--filter", "Side=VEL", "--all"},
      {"compare", "{base}", "{patch}", "--table", "units", "VELSCOUT", "VELWARDN"},
      {"compare", "{base}", "{patch}", "--table", "weapons", "VEL_PULSE", "VEL_LANCE"},
      {"plot", "{base}", "{patch}", "--out", "-"},
      {"check", "{base}", "{patch}"},
  };
  for (const auto& [name, lineEnd] : {std::pair{"lf", "\n"}, std::pair{"cr", "\r"}}) {
    const std::string prefix = name;
    // The archives keep their names, which compare shows, in a folder of their own.
    const std::string otherBase =
        PackFolder(CopyWithLineEnd(BalanceFixture("base"), prefix + "/base", lineEnd), prefix + "/base.ufo");
    const std::string otherPatch =
        PackFolder(CopyWithLineEnd(BalanceFixture("patch"), prefix + "/patch", lineEnd), prefix + "/patch.ufo");
    for (const std::vector<std::string>& command : commands) {
      std::vector<std::string> withCrLf;
      std::vector<std::string> withOther;
      for (const std::string& arg : command) {
        withCrLf.push_back(arg == "{base}" ? base : arg == "{patch}" ? patch : arg);
        withOther.push_back(arg == "{base}" ? otherBase : arg == "{patch}" ? otherPatch : arg);
      }
      SCOPED_TRACE(prefix + ": " + command[0] + " " + command.back());
      const CliRun expected = RunCli(withCrLf);
      const CliRun run = RunCli(withOther);
      EXPECT_EQ(run.ExitCode, expected.ExitCode) << run.Err;
      EXPECT_EQ(Comparable(run.Out, {{otherBase, "<base>"}, {otherPatch, "<patch>"}}),
                Comparable(expected.Out, {{base, "<base>"}, {patch, "<patch>"}}));
      EXPECT_EQ(Comparable(run.Err, {{otherBase, "<base>"}, {otherPatch, "<patch>"}}),
                Comparable(expected.Err, {{base, "<base>"}, {patch, "<patch>"}}));
    }
  }
}

}  // namespace
}  // namespace marrowick::clitest
