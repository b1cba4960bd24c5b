/*
 * Turns a list of paths and contents into the bytes of an archive, in two phases. The entries
 * first become a tree of nodes held in one vector and linked by index. The directory block is then
 * written depth first, and the file data follows it in the order the nodes were created. Offsets
 * not yet known are written as zero and patched later, so the directory has to be written before
 * any file data.
 */
#include "hand_made_archive.h"

#include <cstdint>

namespace marrowick::clitest {
namespace {

// Children holds indices into the node vector, which stay valid when it grows. The default
// IsDirectory lets a plain Node serve as the root.
struct Node {
  std::string Name;
  bool IsDirectory = true;
  std::string Content;
  bool Damaged = false;
  std::vector<std::size_t> Children;
  std::size_t RecordAt = 0;  // files: offset of the file record, patched with the data offset
};

// Overwrites four existing bytes, lowest first: 0x00010000 becomes 00 00 01 00.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AppendU32(std::string& bytes, std::uint32_t value) {
  bytes.append(4, '\0');
  PutU32(bytes, bytes.size() - 4, value);
}

// A file and a directory of the same name are separate nodes, and names match byte for byte. A
// repeated path returns its first node, so the later entry replaces the content but keeps the
// position.
std::size_t ChildNamed(std::vector<Node>& nodes, std::size_t parent, const std::string& name, bool isDirectory) {
  for (std::size_t child : nodes[parent].Children) {
    if (nodes[child].Name == name && nodes[child].IsDirectory == isDirectory) return child;
  }
  Node node;
  node.Name = name;
  node.IsDirectory = isDirectory;
  nodes.push_back(node);
  nodes[parent].Children.push_back(nodes.size() - 1);
  return nodes.size() - 1;
}

// A directory record, its entry array, then each entry's name and record, depth first.
void WriteDirectory(std::vector<Node>& nodes, std::size_t directory, std::string& bytes) {
  const std::size_t record = bytes.size();
  const std::size_t count = nodes[directory].Children.size();
  AppendU32(bytes, static_cast<std::uint32_t>(count));
  AppendU32(bytes, static_cast<std::uint32_t>(record + 8));
  const std::size_t list = bytes.size();
  // All entries are reserved up front, 9 bytes each (name offset, record offset, directory flag),
  // because names and nested records of varying length follow the array.
  bytes.append(9 * count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t child = nodes[directory].Children[i];
    const std::size_t entry = list + 9 * i;
    PutU32(bytes, entry, static_cast<std::uint32_t>(bytes.size()));
    bytes += nodes[child].Name;
    bytes += '\0';
    PutU32(bytes, entry + 4, static_cast<std::uint32_t>(bytes.size()));
    bytes[entry + 8] = nodes[child].IsDirectory ? 1 : 0;
    if (nodes[child].IsDirectory) {
      WriteDirectory(nodes, child, bytes);
    } else {
      nodes[child].RecordAt = bytes.size();
      AppendU32(bytes, 0);  // data offset, patched below
      AppendU32(bytes, static_cast<std::uint32_t>(nodes[child].Content.size()));
      bytes += static_cast<char>(nodes[child].Damaged ? 1 : 0);
    }
  }
}

// LZ77 with literals only: a flag byte before each run of eight items, then the end
// marker (a reference to cell 0) and one spare byte after it, which a decoder ignores
// (docs/archive-format.md, "LZ77 chunks").
std::string LiteralLz77(const std::string& content) {
  std::string out;
  std::size_t flagAt = 0;
  // Starting at 8 makes the first item open a flag byte. For "abc" the marker sets bit 3, giving
  // 08 61 62 63 00 00 00.
  int item = 8;
  const auto startItem = [&](bool reference) {
    if (item == 8) {
      flagAt = out.size();
      out += '\0';
      item = 0;
    }
    if (reference) out[flagAt] = static_cast<char>(out[flagAt] | (1 << item));
    ++item;
  };
  for (char c : content) {
    startItem(false);
    out += c;
  }
  startItem(true);
  out += std::string("\0\0\0", 3);
  return out;
}

void AppendFileData(const Node& file, std::string& bytes) {
  if (!file.Damaged) {
    bytes += file.Content;
    return;
  }
  const std::string payload = LiteralLz77(file.Content);
  std::uint32_t checksum = 0;
  // The cast keeps bytes from 0x80 up from being added as negative values where char is signed.
  for (char c : payload) checksum += static_cast<unsigned char>(c);
  // 19 is the chunk header: 4 for the mark, 3 single bytes and three 4-byte numbers.
  AppendU32(bytes, static_cast<std::uint32_t>(19 + payload.size()));  // chunk-size table
  bytes += "SQSH";
  bytes += '\2';  // version
  bytes += '\1';  // LZ77
  bytes += '\0';  // not scrambled
  AppendU32(bytes, static_cast<std::uint32_t>(payload.size()));
  AppendU32(bytes, static_cast<std::uint32_t>(file.Content.size()));
  AppendU32(bytes, checksum + 1);
  bytes += payload;
}

}  // namespace

std::string HandMadeArchive(const std::vector<HandMadeEntry>& entries) {
  std::vector<Node> nodes(1);  // the root
  for (const HandMadeEntry& entry : entries) {
    std::size_t parent = 0;
    for (std::size_t level = 0; level + 1 < entry.Levels.size(); ++level) {
      parent = ChildNamed(nodes, parent, entry.Levels[level], true);
    }
    // Levels needs at least one name, since back() is taken unconditionally.
    const std::size_t node = ChildNamed(nodes, parent, entry.Levels.back(), entry.IsDirectory);
    nodes[node].Content = entry.Content;
    nodes[node].Damaged = entry.DamagedChecksum;
  }

  std::string bytes = "HAPI";
  AppendU32(bytes, 0x00010000);
  AppendU32(bytes, 0);  // end of the directory block, patched below
  AppendU32(bytes, 0);  // no obfuscation
  // The root record starts right after this 20-byte header.
  AppendU32(bytes, 20);
  WriteDirectory(nodes, 0, bytes);
  PutU32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
  for (const Node& node : nodes) {
    if (node.IsDirectory) continue;
    // RecordAt was set by WriteDirectory, so the data need not follow the order of the records.
    PutU32(bytes, node.RecordAt, static_cast<std::uint32_t>(bytes.size()));
    AppendFileData(node, bytes);
  }
  return bytes;
}

}  // namespace marrowick::clitest
