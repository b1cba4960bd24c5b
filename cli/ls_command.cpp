// ls ARCHIVE: every entry of the archive, one a line: kind, size and full path.
#include <memory>
#include <string>

#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/standard_output.h"

namespace marrowick::cli {
namespace {

// A path with each control character (tab, CR, LF and the others below 0x20, and DEL)
// shown as "^" and a letter, as cat -v shows them ("^I", "^M", "^J", "^?"), so that one
// entry always takes one line and its columns stay apart.
std::string Shown(const std::string& path) {
  std::string text;
  text.reserve(path.size());
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += '^';
      text += static_cast<char>(byte ^ 0x40);
    } else {
      text += c;
    }
  }
  return text;
}

int ListEntries(const std::string& archivePath) {
  const ReadableArchive archive(archivePath);
  for (const ListedEntry& entry : archive.AllEntries()) {
    std::string text = entry.IsDirectory ? "d\t" : "f\t";
    text += std::to_string(entry.Size);
    text += '\t';
    text += Shown(entry.Path);
    text += '\n';
    WriteOut(text);
  }
  return 0;
}

}  // namespace

void AddLsCommand(CommandSet& commands) {
  auto archive = std::make_shared<std::string>();
  commands
      .Add("ls",
           "Every entry of the archive, one a line: kind (d or f), size and full path,\n"
           "separated by tabs. A control character in a name is shown as \"^\" and a\n"
           "letter (tab ^I, CR ^M, LF ^J), so that an entry always takes one line.",
           [archive] { return ListEntries(*archive); })
      .Operand("ARCHIVE", *archive, "the archive to list");
}

}  // namespace marrowick::cli
