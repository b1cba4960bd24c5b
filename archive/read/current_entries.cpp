#include "archive/read/current_entries.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <unordered_map>

#include "archive/format/chunk.h"
#include "archive/format/format.h"
#include "archive/format/key_layer.h"
#include "archive/format/path.h"
#include "archive/read/archive_file.h"
#include "archive/read/file_content.h"
#include "archive/read/reader.h"
#include "archive/read/rewrite_reading.h"
#include "archive/system/processors.h"

namespace marrowick::archive {
namespace {

// Blocks of about this size hold the data of many small files, read with one call;
// a group of files read so is small enough that many groups share the work among
// threads.
constexpr std::uint64_t BlockSize = 128u << 10;
constexpr std::size_t FilesPerGroup = 64;
// From this many files on, the decoding is shared among threads.
constexpr std::size_t FilesWorthAThread = 64;

std::string Folded(std::string_view path) {
  std::string folded(path);
  for (char& c : folded) c = AsciiUpper(c);
  return folded;
}

// One file to read: its record, and the places asked for it.
struct Wanted {
  std::uint32_t index = 0;
  std::vector<std::size_t> places;
};

}  // namespace

Result<std::vector<CurrentEntry>> ReadCurrentEntries(const std::filesystem::path& archivePath,
                                                     std::span<const std::string> paths, unsigned threads,
                                                     std::vector<std::string>* allFiles) {
  Result<std::unique_ptr<ArchiveHead>> head = OpenArchiveHead(archivePath);
  if (!head) return head.error();
  ArchiveFile& file = (*head)->file;
  const ArchiveReader& reader = *(*head)->reader;

  std::unordered_map<std::string, std::vector<std::uint32_t>> byFolded;
  std::vector<std::string> fullPaths(reader.entries().size());
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    if (reader.entry(i).isDirectory) continue;
    fullPaths[i] = reader.FullPath(i);
    byFolded[Folded(fullPaths[i])].push_back(i);
    if (allFiles != nullptr) allFiles->push_back(fullPaths[i]);
  }
  std::vector<CurrentEntry> current(paths.size());
  std::unordered_map<std::uint32_t, std::size_t> wantedOf;
  std::vector<Wanted> wanted;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const auto found = byFolded.find(Folded(paths[p]));
    if (found == byFolded.end()) continue;
    // The file of exactly that path, else the first that differs only in letter case.
    const auto exact = std::find_if(found->second.begin(), found->second.end(),
                                    [&](std::uint32_t i) { return fullPaths[i] == paths[p]; });
    const std::uint32_t index = exact != found->second.end() ? *exact : found->second.front();
    current[p].exists = true;
    current[p].path = fullPaths[index];
    const auto [place, added] = wantedOf.try_emplace(index, wanted.size());
    if (added) wanted.push_back({index, {}});
    wanted[place->second].places.push_back(p);
  }
  // In the order the data lies, in groups that one read of a block serves.
  std::sort(wanted.begin(), wanted.end(), [&reader](const Wanted& a, const Wanted& b) {
    return reader.entry(a.index).file.dataOffset < reader.entry(b.index).file.dataOffset;
  });
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t first = 0; first < wanted.size();) {
    const std::uint64_t start = reader.entry(wanted[first].index).file.dataOffset;
    std::size_t last = first + 1;
    while (last < wanted.size() && last - first < FilesPerGroup &&
           reader.entry(wanted[last].index).file.dataOffset - start < BlockSize)
      ++last;
    groups.emplace_back(first, last);
    first = last;
  }
  const auto decodeGroups = [&](std::size_t firstGroup, std::size_t lastGroup) {
    ChunkDecoder decoder;  // reused from file to file
    for (std::size_t g = firstGroup; g < lastGroup; ++g) {
      const auto [first, last] = groups[g];
      const std::uint64_t start = reader.entry(wanted[first].index).file.dataOffset;
      const std::uint64_t lastStart = reader.entry(wanted[last - 1].index).file.dataOffset;
      // The block ends where the next group's data starts, or a block's length after
      // its last file starts: a file whose data runs past it is read on its own.
      std::uint64_t end = g + 1 < groups.size() ? reader.entry(wanted[groups[g + 1].first].index).file.dataOffset
                                                : lastStart + BlockSize;
      end = std::min({end, lastStart + BlockSize, file.size()});
      const Result<std::vector<std::byte>> block = end > start ? file.Read(start, end - start) : Error{"empty block"};
      for (std::size_t k = first; k < last; ++k) {
        const FileRecord& record = reader.entry(wanted[k].index).file;
        Result<std::vector<std::byte>> content = Error{"not read"};
        if (block) {
          FileRecord here = record;
          here.dataOffset = static_cast<std::uint32_t>(here.dataOffset - start);
          content = ReadFileContent(*block, KeyLayer(0), here, MaxFileSize, decoder);
        }
        if (!content) content = StoredContent(file, record, decoder);
        for (std::size_t i = 0; i < wanted[k].places.size(); ++i) {
          CurrentEntry& entry = current[wanted[k].places[i]];
          if (!content) {
            entry.damaged = true;
            entry.cause = content.error();
          } else if (i + 1 == wanted[k].places.size()) {
            entry.content = std::move(*content);
          } else {
            entry.content = *content;
          }
        }
      }
    }
  };
  if (threads == 0) threads = ThreadsFor(wanted.size() / FilesWorthAThread);
  const std::size_t parts =
      std::clamp<std::size_t>(wanted.size() / FilesWorthAThread, 1, std::max<std::size_t>(1, threads));
  const std::size_t perPart = (groups.size() + parts - 1) / parts;
  std::vector<std::future<void>> others;
  for (std::size_t part = 1; part < parts && part * perPart < groups.size(); ++part)
    others.push_back(std::async(std::launch::async, decodeGroups, part * perPart,
                                std::min(groups.size(), (part + 1) * perPart)));
  decodeGroups(0, std::min(groups.size(), perPart));
  for (std::future<void>& other : others) other.get();  // passes on what a thread raised
  return current;
}

}  // namespace marrowick::archive
