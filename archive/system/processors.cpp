#include "archive/system/processors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace marrowick::archive {
namespace fs = std::filesystem;
namespace {

// A file of /proc or /sys, read with the system's calls: a stream costs more than the
// few bytes it holds.
std::optional<std::string> ReadSmallFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<long long> Integer(std::string_view text) {
  text = Trimmed(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> Ratio(std::optional<long long> quota, std::optional<long long> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

// mountinfo writes a blank, a tab, a newline and a backslash in a path as \ooo.
std::string Unescaped(std::string_view field) {
  const auto octal = [field](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Where a cgroup hierarchy is mounted, and which of its groups the mount shows at its top.
struct Mount {
  std::string mountPoint;
  std::string mountRoot;
};

enum class Version { V1Cpu, V2 };

// The process's group in the hierarchy, from /proc/self/cgroup: "0::/path" for v2,
// "N:cpu,cpuacct:/path" (a list that holds "cpu") for v1.
std::optional<std::string> GroupOf(std::string_view cgroups, Version version) {
  for (std::string_view line : Split(cgroups, '\n')) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view group = line.substr(second + 1);
    if (version == Version::V2) {
      if (line.substr(0, first) == "0" && controllers.empty()) return std::string(group);
    } else {
      for (std::string_view controller : Split(controllers, ','))
        if (controller == "cpu") return std::string(group);
    }
  }
  return std::nullopt;
}

// The hierarchy's mount, from /proc/self/mountinfo: "ID PARENT DEV ROOT MOUNTPOINT
// OPTIONS [FIELDS...] - TYPE SOURCE SUPEROPTIONS".
std::optional<Mount> MountOf(std::string_view mountinfo, Version version) {
  for (std::string_view line : Split(mountinfo, '\n')) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> before = Split(line.substr(0, dash), ' ');
    const std::vector<std::string_view> after = Split(line.substr(dash + 3), ' ');
    if (before.size() < 5 || after.size() < 3) continue;
    bool wanted = false;
    if (version == Version::V2) {
      wanted = after[0] == "cgroup2";
    } else if (after[0] == "cgroup") {
      for (std::string_view option : Split(after[2], ','))
        if (option == "cpu") wanted = true;
    }
    if (wanted) return Mount{Unescaped(before[4]), Unescaped(before[3])};
  }
  return std::nullopt;
}

std::optional<double> QuotaIn(const fs::path& group, Version version) {
  if (version == Version::V2) {
    const std::optional<std::string> cpuMax = ReadSmallFile(group / "cpu.max");
    return cpuMax ? QuotaFromCpuMax(*cpuMax) : std::nullopt;
  }
  const std::optional<std::string> quota = ReadSmallFile(group / "cpu.cfs_quota_us");
  const std::optional<std::string> period = ReadSmallFile(group / "cpu.cfs_period_us");
  return quota && period ? QuotaFromCfs(*quota, *period) : std::nullopt;
}

// The smallest quota of the process's group and the groups above it, up to the top of
// the mount.
std::optional<double> HierarchyQuota(const fs::path& root, std::string_view cgroups, std::string_view mountinfo,
                                     Version version) {
  const std::optional<std::string> group = GroupOf(cgroups, version);
  const std::optional<Mount> mount = MountOf(mountinfo, version);
  if (!group || !mount) return std::nullopt;
  const fs::path top = root / fs::path(mount->mountPoint).relative_path();
  // The group as a path below the mount's top; a group outside what the mount shows
  // (a container that sees only its own group) is the mount's top.
  fs::path below;
  const fs::path groupPath = fs::path(*group).lexically_normal();
  const fs::path mountRoot = fs::path(mount->mountRoot).lexically_normal();
  const fs::path relative = groupPath.lexically_relative(mountRoot);
  if (!relative.empty() && *relative.begin() != "..") below = relative;
  std::optional<double> smallest;
  fs::path at = (top / below).lexically_normal();
  const fs::path end = top.lexically_normal();
  for (int level = 0; level < 64; ++level) {
    if (const std::optional<double> quota = QuotaIn(at, version))
      smallest = std::min(smallest.value_or(*quota), *quota);
    if (at == end || at == at.parent_path()) break;
    at = at.parent_path();
  }
  return smallest;
}

std::optional<unsigned> AffinityCount() {
  for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(size));
    if (set == nullptr) return std::nullopt;
    const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
    CPU_ZERO_S(bytes, set);
    const bool read = ::sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return count > 0 ? std::optional<unsigned>(static_cast<unsigned>(count)) : std::nullopt;
    if (errno != EINVAL) return std::nullopt;  // EINVAL: the set is smaller than the kernel's
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> QuotaFromCpuMax(std::string_view cpuMax) {
  const std::vector<std::string_view> fields = Split(Trimmed(cpuMax), ' ');
  if (fields.empty() || fields[0] == "max") return std::nullopt;
  return Ratio(Integer(fields[0]), fields.size() > 1 ? Integer(fields[1]) : std::optional<long long>(100000));
}

std::optional<double> QuotaFromCfs(std::string_view quotaMicroseconds, std::string_view periodMicroseconds) {
  return Ratio(Integer(quotaMicroseconds), Integer(periodMicroseconds));
}

std::optional<double> ReadCgroupQuota(const fs::path& root) {
  const std::optional<std::string> cgroups = ReadSmallFile(root / "proc/self/cgroup");
  const std::optional<std::string> mountinfo = ReadSmallFile(root / "proc/self/mountinfo");
  if (!cgroups || !mountinfo) return std::nullopt;
  // Where both hierarchies are mounted (the v1 controllers beside an empty v2 tree),
  // either may hold the cpu controller, and a quota in either holds.
  std::optional<double> quota = HierarchyQuota(root, *cgroups, *mountinfo, Version::V2);
  if (const std::optional<double> v1 = HierarchyQuota(root, *cgroups, *mountinfo, Version::V1Cpu))
    quota = std::min(quota.value_or(*v1), *v1);
  return quota;
}

unsigned UsableProcessors(const ProcessorLimits& limits) {
  unsigned count = std::max(1u, limits.online);
  if (limits.affinity && *limits.affinity > 0) count = std::min(count, *limits.affinity);
  if (limits.quota && *limits.quota > 0) {
    const double allowed = std::ceil(*limits.quota);
    if (allowed < static_cast<double>(count)) count = static_cast<unsigned>(allowed);
  }
  return std::max(1u, count);
}

ProcessorLimits ReadProcessorLimits() {
  ProcessorLimits limits;
  limits.online = std::max(1u, std::thread::hardware_concurrency());
  limits.affinity = AffinityCount();
  limits.quota = ReadCgroupQuota("/");
  return limits;
}

unsigned UsableProcessors() { return UsableProcessors(ReadProcessorLimits()); }

unsigned ThreadsFor(std::size_t pieces, unsigned processors) {
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(processors, pieces)));
}

unsigned ThreadsFor(std::size_t pieces) { return pieces > 1 ? ThreadsFor(pieces, UsableProcessors()) : 1; }

}  // namespace marrowick::archive
