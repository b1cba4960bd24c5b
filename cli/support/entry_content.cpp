#include "cli/support/entry_content.h"

#include <filesystem>
#include <system_error>

#include "archive/format/format.h"
#include "archive/system/atomic_file.h"
#include "cli/command_failure.h"

namespace marrowick::cli {

std::vector<std::byte> ReadEntryContent(const std::string& file) {
  namespace fs = std::filesystem;
  const std::string tooLarge = file + " holds more than " + std::to_string(archive::MaxFileSize) +
                               " bytes, the most that an entry of an archive can hold; nothing was written";
  // A file that says it is too large is not read first; one that says nothing of its
  // size (a pipe, a file under /proc: they report 0) is read to its end, or as far as
  // shows that it is too large.
  std::error_code unknown;
  if (fs::is_regular_file(file, unknown) && fs::file_size(file, unknown) > archive::MaxFileSize)
    throw CommandFailure(tooLarge);
  auto content = archive::ReadToEnd(file, std::uint64_t{archive::MaxFileSize} + 1);
  if (!content) throw CommandFailure(content.message());  // names the file itself
  if (content->size() > archive::MaxFileSize) throw CommandFailure(tooLarge);
  return std::move(*content);
}

}  // namespace marrowick::cli
