// ls ARCHIVE [--hash]: every entry of the archive, one a line: kind, size, the content
// hash of a file when asked, and full path.
#include <memory>
#include <string>

#include "archive/format/chunk.h"
#include "archive/format/content_hash.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/support/archive_reading.h"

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

struct LsRequest {
  std::string Archive;
  bool Hash = false;
};

// The hash column of a file: its content hash, or "-" (a directory, or a file that
// cannot be read, which is reported).
std::string HashColumn(const ReadableArchive& archive, const ListedEntry& entry, archive::ChunkDecoder& decoder,
                       bool& unreadable) {
  if (entry.IsDirectory) return "-";
  const auto content = archive.Reader().ReadFile(entry.Index, decoder);
  if (!content) {
    ReportLine(archive.Path() + ": " + Shown(entry.Path) + ": cannot be read: " + content.message());
    unreadable = true;
    return "-";
  }
  return archive::ContentHashOf(*content).Hex();
}

int ListEntries(const LsRequest& request) {
  const ReadableArchive archive(request.Archive);
  bool unreadable = false;
  archive::ChunkDecoder decoder;
  for (const ListedEntry& entry : archive.AllEntries()) {
    std::string text = entry.IsDirectory ? "d\t" : "f\t";
    text += std::to_string(entry.Size);
    text += '\t';
    if (request.Hash) {
      text += HashColumn(archive, entry, decoder, unreadable);
      text += '\t';
    }
    text += Shown(entry.Path);
    text += '\n';
    WriteOut(text);
  }
  return unreadable ? 1 : 0;
}

}  // namespace

void AddLsCommand(CommandSet& commands) {
  auto request = std::make_shared<LsRequest>();
  commands
      .Add("ls",
           "Every entry of the archive, one a line: kind (d or f), size and full path,\n"
           "separated by tabs. A control character in a name is shown as \"^\" and a\n"
           "letter (tab ^I, CR ^M, LF ^J), so that an entry always takes one line.\n"
           "--hash adds a column before the path: each file's content hash, 16\n"
           "hexadecimal digits (CRC-32 then Adler-32 of its plain bytes), which put\n"
           "--if-unchanged takes; \"-\" for a folder, and for a file that cannot be\n"
           "read, which is reported and ends ls with 1.",
           [request] { return ListEntries(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to list")
      .Flag("--hash", request->Hash, "show each file's content hash before its path");
}

}  // namespace marrowick::cli
