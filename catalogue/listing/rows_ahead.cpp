/*
 * Builds list rows on one worker thread while the caller is still adding entries. Add queues an
 * entry, BuildNext turns one queued entry into rows, and both forms of Finish build beside the
 * worker until the rows they return are complete. One mutex guards the queues, counts, results and
 * failure, and is let go while an entry is being built. Without a worker, Add and Forget do
 * nothing and Finish gives no rows.
 */
#include "catalogue/listing/rows_ahead.h"

#include <algorithm>
#include <memory>

namespace marrowick {

RowsAhead::RowsAhead(const std::array<Table, Listings>& tables, unsigned threads, std::optional<std::size_t> first)
    : tables_(tables), first_(first) {
  if (threads >= 2) worker_ = std::thread([this] { Work(); });
}

RowsAhead::~RowsAhead() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  added_.notify_one();
  worker_.join();
}

void RowsAhead::Add(std::size_t listing, UnPacked& entry) {
  if (!worker_.joinable() || listing >= Listings) return;
  {
    // The count rises with the queue, so unbuilt_ covers entries waiting and being built. The
    // entry must stay alive until its rows are built or Forget has dropped it.
    const std::lock_guard<std::mutex> lock(mutex_);
    (listing == first_ ? waitingFirst_ : waiting_).emplace_back(listing, &entry);
    ++unbuilt_[listing];
  }
  added_.notify_one();
}

// The predicate runs with the mutex held, so it must not call back into this object.
void RowsAhead::Forget(const std::function<bool(const UnPacked*)>& forget) {
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto* waiting : {&waitingFirst_, &waiting_}) {
    std::erase_if(*waiting, [&](const std::pair<std::size_t, UnPacked*>& next) {
      if (!forget(next.second)) return false;
      --unbuilt_[next.first];
      return true;
    });
  }
  // BuildNext otherwise wakes waiters only when a listing's count reaches zero, which could leave
  // the wait below sleeping.
  forgetting_ = true;
  built_.wait(lock, [&] { return std::none_of(building_.begin(), building_.end(), forget); });
  forgetting_ = false;
  for (BuiltRows& rows : rows_) std::erase_if(rows, [&forget](const auto& built) { return forget(built.first); });
  built_.notify_all();  // a listing may have nothing left to build
}

// The lock is held on entry and on return; false means that nothing was queued or that the build
// threw.
bool RowsAhead::BuildNext(std::unique_lock<std::mutex>& lock, Builders& builders) {
  std::deque<std::pair<std::size_t, UnPacked*>>& from = waitingFirst_.empty() ? waiting_ : waitingFirst_;
  if (from.empty()) return false;
  const auto [listing, entry] = from.front();
  from.pop_front();
  building_.push_back(entry);
  lock.unlock();
  std::unique_ptr<RowBuilder>& builder = builders[listing];
  std::optional<EntryRows> rows;
  try {
    if (!builder)
      builder = std::make_unique<RowBuilder>(*tables_[listing].Fields, tables_[listing].Sectioned,
                                             tables_[listing].ReadsOtherKeys);
    rows = builder->Build(*entry);
  } catch (...) {
    // The count in unbuilt_ is not lowered here, so waiters must also look at failure_.
    lock.lock();
    std::erase(building_, entry);
    failure_ = std::current_exception();
    built_.notify_all();
    return false;
  }
  lock.lock();
  // The rows go in before the entry leaves building_, so that a Forget waiting for it
  // finds them to drop.
  rows_[listing].emplace(entry, std::move(*rows));
  std::erase(building_, entry);
  // Only a Finish of this listing or a Forget waits; waking nobody would cost a
  // system call an entry.
  if (--unbuilt_[listing] == 0 || forgetting_) built_.notify_all();
  return true;
}

BuiltRows RowsAhead::Finish(std::size_t listing) {
  if (!worker_.joinable() || listing >= Listings) return {};
  std::unique_lock<std::mutex> lock(mutex_);
  // The caller builds too, rather than wait: the listing's entries come first.
  Builders builders;
  while (unbuilt_[listing] > 0 && failure_ == nullptr) {
    // When listing is the first one and its queue is empty, what is left of it is already being
    // built, and taking other entries would only delay the return.
    if (!waitingFirst_.empty() || (first_ != listing && !waiting_.empty())) {
      BuildNext(lock, builders);
      continue;
    }
    built_.wait(lock, [&] { return unbuilt_[listing] == 0 || failure_ != nullptr; });
  }
  if (failure_) std::rethrow_exception(failure_);
  BuiltRows taken = std::move(rows_[listing]);
  rows_[listing].clear();
  return taken;
}

std::array<BuiltRows, RowsAhead::Listings> RowsAhead::Finish() {
  if (worker_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    finishing_ = true;
    added_.notify_one();
    // The caller builds what is left beside the worker.
    Builders builders;
    while (failure_ == nullptr && BuildNext(lock, builders)) {
    }
    // The worker needs the mutex to leave its loop, so joining with it held would never end.
    lock.unlock();
    worker_.join();
  }
  if (failure_) std::rethrow_exception(failure_);
  return std::move(rows_);
}

void RowsAhead::Work() {
  Builders builders;  // made on first use
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    added_.wait(lock, [this] { return stopping_ || finishing_ || !waitingFirst_.empty() || !waiting_.empty(); });
    if (stopping_ || failure_ != nullptr) return;
    // With finishing_ set the queues run empty first, while stopping_ leaves queued entries
    // unbuilt.
    if (!BuildNext(lock, builders) && finishing_) return;
  }
}

}  // namespace marrowick
