// How many threads this process can keep busy: the processors it may run on (its CPU
// affinity, as taskset or a container's cpuset sets it) and the processor time its
// control group allows (the cgroup v2 cpu.max, or the v1 cpu.cfs_quota_us over
// cpu.cfs_period_us), whichever is fewer, rather than the processors the machine has.
// Every pool of threads in Marrowick is sized here, so that a process pinned to two
// processors starts two threads, not one per processor of the machine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace marrowick::archive {

// What limits the processors of a process, as read from the system.
struct ProcessorLimits {
  unsigned online = 1;               // processors the machine has
  std::optional<unsigned> affinity;  // processors the process may run on, where known
  std::optional<double> quota;       // processors' worth of time per period the cgroup allows, where one is set
};

// The fewest processors that any of the limits allows; a quota of 1.5 allows 2. At least 1.
unsigned UsableProcessors(const ProcessorLimits& limits);

// The limits of this process now: the affinity from sched_getaffinity and the quota of
// its control group (ReadCgroupQuota of "/").
ProcessorLimits ReadProcessorLimits();

// UsableProcessors(ReadProcessorLimits()): a few small reads of /proc and /sys.
unsigned UsableProcessors();

// Threads for work that comes in `pieces` pieces that can be done apart: no more than
// the processors and no more than the pieces, at least 1. Without `processors`, those
// the process may use, read only when there is more than one piece.
unsigned ThreadsFor(std::size_t pieces, unsigned processors);
unsigned ThreadsFor(std::size_t pieces);

// The quota of the control group of this process, below the file-system root `root`
// ("/" on a running system; a test gives a folder that holds proc/self/cgroup,
// proc/self/mountinfo and the cgroup files): the smallest quota of its group and of
// the groups above it, in the cgroup v2 hierarchy and in the v1 cpu hierarchy.
// Nothing where no quota is set or none can be read.
std::optional<double> ReadCgroupQuota(const std::filesystem::path& root);

// A quota in processors from the text of a cgroup v2 cpu.max file ("150000 100000" is
// 1.5; "max 100000" is no quota), and from the v1 cpu.cfs_quota_us and
// cpu.cfs_period_us files (a quota of -1 is none). Nothing for text that is no quota.
std::optional<double> QuotaFromCpuMax(std::string_view cpuMax);
std::optional<double> QuotaFromCfs(std::string_view quotaMicroseconds, std::string_view periodMicroseconds);

}  // namespace marrowick::archive
