/*
 * Turns text, seeds and hand-placed fields into the byte buffers and files the archive tests work
 * on. The generators depend only on their size and seed, so a failed case runs again on the same
 * data. RawArchive gathers a body behind 20 reserved bytes, and its header is written only into
 * the copy that Finish returns. File access goes through the fixtures' helpers, with ToBytes and
 * ToString converting at the edge.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "archive/format/byte_order.h"
#include "archive/format/key_layer.h"
#include "tests/support/test_archives.h"

namespace marrowick::archive::test {

Bytes ToBytes(std::string_view text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return Bytes(p, p + text.size());
}

Bytes ToBytes(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<std::byte>(v));
  return bytes;
}

std::string ToString(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  // Each byte is the low eight bits of one draw. The standard fixes the output of std::mt19937 but
  // not that of the distributions, so using it directly gives the same bytes with every library.
  for (auto& b : bytes) b = static_cast<std::byte>(random());
  return bytes;
}

Bytes DefinitionText(std::size_t size, std::uint32_t seed) {
  static const char* const keys[] = {"Name",       "Damage", "Range",     "ReloadTime", "Velocity",
                                     "WeaponType", "Sound",  "Explosion", "Accuracy",   "Tolerance"};
  std::mt19937 random(seed);
  std::string text = "[ITEM" + std::to_string(seed) + "]\r\n{\r\n";
  while (text.size() < size) {
    text += "\t";
    text += keys[random() % 10];
    text += "=" + std::to_string(random() % 5000) + ";\r\n";
  }
  // The loop ends on a whole line and may overshoot, so the text is cut to size here, often in
  // mid-line. A size of 5 leaves "[ITEM", and 0 leaves nothing.
  text.resize(size);
  return ToBytes(text);
}

Bytes VectorArchive() {
  return ToBytes({
      0x48, 0x41, 0x50, 0x49, 0x00, 0x00, 0x01, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x00, 0x14, 0x00,
      0x00, 0x00, 0xE0, 0xE0, 0xE3, 0xE2, 0xF1, 0xEC, 0xEF, 0xEE, 0xCC, 0xE8, 0xEB, 0xEA, 0xFE, 0xD4, 0xD7, 0xD6,
      0xD0, 0xA5, 0xBD, 0xBB, 0xA9, 0xAF, 0xDF, 0xDF, 0xD9, 0xD8, 0xDB, 0xE9, 0xC5, 0xC4, 0xC7, 0xFA, 0xC1, 0xC0,
      0xC3, 0x87, 0xCD, 0xCC, 0xCF, 0xCE, 0x9D, 0x8D, 0x98, 0x9E, 0x9B, 0xF2, 0xF5, 0xFF, 0xB1, 0xFE, 0xB3, 0xB2,
      0xBD, 0x9F, 0xBF, 0xBE, 0xB9, 0xB9, 0x86, 0xBA, 0xA5, 0xA4, 0xF4, 0xF7, 0xF2, 0xE8, 0xA1, 0xA3, 0xAC, 0x86,
      0xAF, 0xAE, 0xA9, 0x8B, 0xAB, 0xAA, 0x95, 0x1B, 0x87, 0x96, 0x91, 0x90, 0xC8, 0xCB, 0xCD, 0xCD, 0xC9, 0xCB,
      0xC9, 0xCE, 0xA9, 0xD5, 0xE4, 0x89, 0x93, 0x05, 0x4F, 0xA0, 0xAA, 0xDB, 0xAB, 0x02, 0x1E, 0xF6, 0xF9, 0x19,
      0x06, 0x13, 0x34, 0xAC, 0x11, 0x0F, 0x1A, 0xE4, 0x48, 0x96, 0x3B, 0x01, 0x85, 0x33, 0x34, 0x28, 0x29,
  });
}

Bytes BuildArchive(const ArchiveWriter& writer, const WriteOptions& options) {
  Result<Bytes> built = writer.Build(options);
  // An ASSERT cannot stand here, since it returns no value. The failure is recorded and the caller
  // goes on with an empty buffer.
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.message());
  return built.ok() ? std::move(built).value() : Bytes{};
}

Bytes WithHeaderKey(Bytes archive, std::uint32_t headerKey) {
  const std::span<std::byte> body = std::span<std::byte>(archive).subspan(20);
  // The old key is read from the header before the last store replaces it. Both layers start at
  // offset 20, so the header itself stays unencoded; the archive must hold at least those 20
  // bytes.
  KeyLayer(LoadU32(archive.data() + 12)).Apply(body, 20);
  KeyLayer(headerKey).Apply(body, 20);
  StoreU32(archive.data() + 12, headerKey);
  return archive;
}

RawArchive::RawArchive() : bytes_(20) {}

RawArchive& RawArchive::U32(std::uint32_t value) {
  AppendU32(bytes_, value);
  return *this;
}

RawArchive& RawArchive::U8(std::uint8_t value) {
  AppendU8(bytes_, value);
  return *this;
}

RawArchive& RawArchive::Text(std::string_view text) {
  Bytes b = ToBytes(text);
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  bytes_.push_back(std::byte{0});
  return *this;
}

RawArchive& RawArchive::Raw(std::span<const std::byte> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes RawArchive::Finish(std::uint32_t directorySize, std::uint32_t start) const {
  Bytes out = bytes_;
  StoreU32(out.data(), 0x49504148);
  StoreU32(out.data() + 4, 0x00010000);
  // Zero stands for "up to the end", so a header whose DirectorySize really is 0 cannot be asked
  // for.
  StoreU32(out.data() + 8, directorySize != 0 ? directorySize : static_cast<std::uint32_t>(out.size()));
  StoreU32(out.data() + 12, 0);
  StoreU32(out.data() + 16, start);
  return out;
}

Bytes ReadFile(const std::filesystem::path& path) { return ToBytes(fixtures::ReadBytes(path)); }

void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  fixtures::WriteBytes(path, ToString(bytes));
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit keeps the child from running the exit handlers and flushing the output buffers it
  // inherited. The parent then waits, because an unreaped child would still hold its process id.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

BothWays::BothWays(std::span<const std::byte> archive, const ReaderLimits& limits)
    : source_(std::make_unique<MemorySource>(archive)) {
  ways_.push_back({"from memory", ArchiveReader::Open(archive, limits)});
  ways_.push_back({"through a source", ArchiveReader::Open(*source_, limits)});
}

}  // namespace marrowick::archive::test
