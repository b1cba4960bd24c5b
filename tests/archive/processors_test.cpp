/*
 * Checks how many threads a process should use, from pure arithmetic up to reading Linux control
 * groups. The first tests feed limits, work counts and quota texts straight to the functions. The
 * later ones build a small fake file-system root in a temporary folder, with proc and cgroup files
 * in it, and pass that root to ReadCgroupQuota, so the quotas they expect don't depend on the
 * host's own cgroups.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "archive/system/processors.h"
#include "tests/support/temp_folder.h"

namespace marrowick::archive {
namespace {

TEST(ProcessorsTest, TheFewestProcessorsThatAnyLimitAllows) {
  struct Case {
    const char* what;
    // In order: the machine's processors, the affinity count and the quota in processors; nullopt
    // means that limit does not apply.
    ProcessorLimits limits;
    unsigned expected;
  };
  // The result is the smallest limit, with a fractional quota rounded up and never less than 1:
  // for {15, 8, 2.5} the quota becomes 3, which is below 8. Even zero in all three readings gives
  // 1.
  const Case cases[] = {
      {"no limit but the machine", {15, std::nullopt, std::nullopt}, 15},
      {"pinned to two of fifteen", {15, 2u, std::nullopt}, 2},
      {"a quota of three processors", {15, std::nullopt, 3.0}, 3},
      {"a part of a processor rounds up", {15, std::nullopt, 1.5}, 2},
      {"a sliver of a processor is one", {15, std::nullopt, 0.05}, 1},
      {"the quota below the affinity", {15, 8u, 2.5}, 3},
      {"the affinity below the quota", {15, 2u, 6.0}, 2},
      {"a quota above the machine", {4, std::nullopt, 64.0}, 4},
      {"readings of nothing", {0, 0u, 0.0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(UsableProcessors(c.limits), c.expected) << c.what;
}

TEST(ProcessorsTest, NoMoreThreadsThanPiecesOfWork) {
  EXPECT_EQ(ThreadsFor(1, 15), 1u);
  EXPECT_EQ(ThreadsFor(0, 15), 1u);
  EXPECT_EQ(ThreadsFor(3, 15), 3u);
  EXPECT_EQ(ThreadsFor(2048, 2), 2u);
  // With the processors of this process, whatever this machine has.
  EXPECT_EQ(ThreadsFor(1), 1u);
  EXPECT_EQ(ThreadsFor(0), 1u);
  // The processor count here is the host's, so only the bounds can be checked: at least one
  // thread, at most one per piece of work.
  EXPECT_GE(ThreadsFor(3), 1u);
  EXPECT_LE(ThreadsFor(3), 3u);
}

TEST(ProcessorsTest, ReadsQuotasFromTheirFiles) {
  // The text holds the quota and then the period, so 150000 / 100000 is 1.5 processors. The
  // trailing newline is optional.
  EXPECT_EQ(QuotaFromCpuMax("150000 100000\n"), 1.5);
  EXPECT_EQ(QuotaFromCpuMax("200000 100000"), 2.0);
  EXPECT_EQ(QuotaFromCpuMax("max 100000\n"), std::nullopt);
  EXPECT_EQ(QuotaFromCpuMax(""), std::nullopt);
  EXPECT_EQ(QuotaFromCpuMax("lots 100000"), std::nullopt);
  // A period of zero has to give no quota, not a division by zero.
  EXPECT_EQ(QuotaFromCpuMax("100000 0"), std::nullopt);
  EXPECT_EQ(QuotaFromCfs("300000\n", "100000\n"), 3.0);
  // In the v1 files a quota of -1 means unlimited, as the word max does in cpu.max.
  EXPECT_EQ(QuotaFromCfs("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(QuotaFromCfs("50000", "x"), std::nullopt);
}

// A file-system root with the files that tell a process's cgroup quota.
class CgroupTree {
 public:
  // Creates the missing parent folders and truncates an existing file, so a test can write a path
  // again to change the setup between two reads. The path must be relative: a leading slash would
  // replace the folder in the join.
  void Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = folder_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  const std::filesystem::path& Root() const { return folder_.Path(); }

 private:
  fixtures::TempFolder folder_;
};

// The fourth field is the group shown at the top of the mount, the fifth the mount point; the
// file-system type follows the lone dash.
const char* const V2Mount = "36 27 0:32 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";

TEST(ProcessorsTest, TheSmallestQuotaOfTheGroupAndTheGroupsAboveIt) {
  CgroupTree tree;
  tree.Write("proc/self/cgroup", "0::/build/worker\n");
  tree.Write("proc/self/mountinfo",
             "22 1 8:1 / / rw - ext4 /dev/vda rw\n"
             "36 27 0:32 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n");
  tree.Write("sys/fs/cgroup/cpu.max", "max 100000\n");
  tree.Write("sys/fs/cgroup/build/cpu.max", "250000 100000\n");
  tree.Write("sys/fs/cgroup/build/worker/cpu.max", "max 100000\n");
  // The worker's own group and the top one say max, so the limit comes from the parent: 250000 /
  // 100000 is 2.5.
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 2.5);
  // Now the group itself is tighter than its parent, 1.2 against 2.5, and wins.
  tree.Write("sys/fs/cgroup/build/worker/cpu.max", "120000 100000\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 1.2);
}

TEST(ProcessorsTest, AContainerThatSeesOnlyItsOwnGroup) {
  CgroupTree tree;
  // The mount shows the group /ct/7 at its top; the process is in that group.
  tree.Write("proc/self/cgroup", "0::/ct/7\n");
  // The mount's root /ct/7 has to be taken off the group path, which leaves the mount point
  // itself. Joining the whole path would look for sys/fs/cgroup/ct/7, which does not exist here.
  tree.Write("proc/self/mountinfo", "36 27 0:32 /ct/7 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
  tree.Write("sys/fs/cgroup/cpu.max", "300000 100000\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 3.0);
  // A namespace that names the group as its root.
  tree.Write("proc/self/cgroup", "0::/\n");
  tree.Write("proc/self/mountinfo", "36 27 0:32 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 3.0);
}

TEST(ProcessorsTest, TheV1CpuHierarchy) {
  CgroupTree tree;
  // Only the line whose controller list has cpu leads to the quota; the pids line and the v2 line
  // with the empty list are there to be passed over.
  tree.Write("proc/self/cgroup", "12:pids:/job\n4:cpu,cpuacct:/job\n0::/\n");
  tree.Write("proc/self/mountinfo",
             "40 36 0:36 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
             "46 36 0:42 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n");
  tree.Write("sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "200000\n");
  tree.Write("sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n");
  // The unlimited top group must not hide or lower the job's 200000 / 100000.
  tree.Write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
  tree.Write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 2.0);
}

TEST(ProcessorsTest, NoQuotaWhereNothingTellsOne) {
  CgroupTree tree;
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), std::nullopt);  // no /proc
  tree.Write("proc/self/cgroup", "0::/user.slice\n");
  tree.Write("proc/self/mountinfo", V2Mount);
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), std::nullopt);  // no cpu.max: the controller is off
  tree.Write("sys/fs/cgroup/user.slice/cpu.max", "max 100000\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), std::nullopt);
}

TEST(ProcessorsTest, AMountPointWithABlankInItsName) {
  CgroupTree tree;
  tree.Write("proc/self/cgroup", "0::/\n");
  // Mountinfo writes a blank in a path as the octal escape \040. The reader must decode it to find
  // the folder below, whose name has a real blank.
  tree.Write("proc/self/mountinfo", "36 27 0:32 / /groups\\040here rw - cgroup2 cgroup2 rw\n");
  tree.Write("groups here/cpu.max", "100000 100000\n");
  EXPECT_EQ(ReadCgroupQuota(tree.Root()), 1.0);
}

}  // namespace
}  // namespace marrowick::archive
