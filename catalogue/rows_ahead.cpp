/*
 * Builds rows on one worker thread, in the order Add queues the entries. The mutex guards the
 * queue, the entry in work and the results; added_ wakes the worker, built_one_ a waiting Forget.
 * The worker reads an entry outside the lock, so an entry must stay alive and unchanged until
 * Forget has dropped it or Finish has returned.
 */
#include "catalogue/rows_ahead.h"

#include <memory>

namespace marrowick {

RowsAhead::RowsAhead(const std::array<Table, Listings>& tables, unsigned threads) : tables_(tables) {
  // With fewer than two threads there is no worker: Add ignores its entries and Finish returns no
  // rows.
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
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.emplace_back(listing, &entry);
  }
  added_.notify_one();
}

void RowsAhead::Forget(const std::function<bool(const UnPacked*)>& forget) {
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  std::erase_if(waiting_, [&forget](const std::pair<std::size_t, UnPacked*>& next) { return forget(next.second); });
  forgetting_ = true;
  // Waits only if the entry in work is one to forget. The predicate runs under the lock, so it
  // must not call back into this object.
  built_one_.wait(lock, [&] { return building_ == nullptr || !forget(building_); });
  forgetting_ = false;
  for (BuiltRows& rows : built_) std::erase_if(rows, [&forget](const auto& built) { return forget(built.first); });
}

std::array<BuiltRows, RowsAhead::Listings> RowsAhead::Finish() {
  if (worker_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finishing_ = true;
    }
    added_.notify_one();
    worker_.join();
  }
  // After the join no other thread touches failure_ or built_, so neither needs the lock.
  if (failure_) std::rethrow_exception(failure_);
  return std::move(built_);
}

void RowsAhead::Work() {
  std::array<std::unique_ptr<RowBuilder>, Listings> builders;  // made on first use
  try {
    for (;;) {
      std::pair<std::size_t, UnPacked*> next;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        added_.wait(lock, [this] { return stopping_ || finishing_ || !waiting_.empty(); });
        // Stopping abandons the queue, while finishing first empties it.
        if (stopping_ || waiting_.empty()) return;
        next = waiting_.front();
        waiting_.pop_front();
        // Set under the same lock as the pop, so Forget finds the entry either in the queue or
        // here.
        building_ = next.second;
      }
      const auto [listing, entry] = next;
      std::unique_ptr<RowBuilder>& builder = builders[listing];
      if (!builder) builder = std::make_unique<RowBuilder>(*tables_[listing].Fields, tables_[listing].Sectioned,
                                                            tables_[listing].ReadsOtherKeys);
      EntryRows rows = builder->Build(*entry);
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        built_[listing].emplace(entry, std::move(rows));
        // Cleared together with storing the rows, so a Forget that wakes finds them in built_ and
        // erases them.
        building_ = nullptr;
        wake = forgetting_;
      }
      // Only a Forget waits for it; waking nobody would cost a system call an entry.
      if (wake) built_one_.notify_all();
    }
  } catch (...) {
    failure_ = std::current_exception();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Without this, a Forget waiting for the failed entry would never return.
      building_ = nullptr;
    }
    built_one_.notify_all();
  }
}

}  // namespace marrowick
