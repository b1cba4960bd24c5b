#include "archive/system/signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace marrowick::archive {
namespace {

// A slot is free, being filled or emptied by its owner (or read by the handler), or
// holding the path of a pending file.
enum SlotState : int { Free = 0, Busy = 1, Holding = 2 };

struct Slot {
  std::atomic<int> State{Free};
  char Path[PATH_MAX];
};

// Enough for every write that one program makes at a time.
constexpr std::size_t SlotCount = 64;
std::array<Slot, SlotCount> slots;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");

extern "C" void RemovePendingFilesAndEnd(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    // Claimed first, so that its owner cannot empty it while its path is read.
    int holding = Holding;
    if (slot.State.compare_exchange_strong(holding, Busy)) ::unlink(slot.Path);
  }
  // SA_RESETHAND gave the signal its default action again, and it is blocked while this
  // handler runs: raised again, it ends the program once the handler returns.
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

PendingTemporaryFile::PendingTemporaryFile(const std::filesystem::path& path) {
  const std::string& native = path.native();
  if (native.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    int free = Free;
    if (!slots[i].State.compare_exchange_strong(free, Busy)) continue;
    std::memcpy(slots[i].Path, native.c_str(), native.size() + 1);
    slots[i].State.store(Holding);
    slot_ = static_cast<int>(i);
    return;
  }
}

void PendingTemporaryFile::Release() {
  if (slot_ < 0) return;
  // A handler that claimed the slot meanwhile is ending the program: it keeps the slot.
  int holding = Holding;
  slots[static_cast<std::size_t>(slot_)].State.compare_exchange_strong(holding, Free);
  slot_ = -1;
}

void RemoveTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingFilesAndEnd;
  sigemptyset(&action.sa_mask);
  // Each handler blocks the others, so that two signals do not remove files at once.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal that the program was started to ignore (nohup, a shell's background job)
    // stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

std::size_t PendingTemporaryFileCount() {
  std::size_t count = 0;
  for (const Slot& slot : slots) count += slot.State.load() == Holding ? 1 : 0;
  return count;
}

}  // namespace marrowick::archive
