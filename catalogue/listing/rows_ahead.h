// Building the rows of definition files on a thread of their own while further files of
// the same pick are still being loaded, so that listing a large mod costs little more
// than loading it. The rows of one listing (the one a window shows in front) can be
// built before the others' and taken as soon as they are done, while the rest are
// still being built.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/listing/row_builder.h"
#include "store/tables/unpacked.h"

namespace marrowick {

class RowsAhead {
 public:
  // What each listing's rows are built from: its table's Fields, whether it is
  // sectioned and whether its rows read other keys (RowBuilder), by listing number (0
  // to 3). The fields must outlive this.
  struct Table {
    const LineList* Fields = nullptr;
    bool Sectioned = false;
    bool ReadsOtherKeys = false;
  };
  static constexpr std::size_t Listings = 4;

  // With threads below 2 nothing is built ahead: each entry is then built by the pass.
  // The entries of listing `first`, when given, are built before those of the others.
  RowsAhead(const std::array<Table, Listings>& tables, unsigned threads, std::optional<std::size_t> first = {});
  ~RowsAhead();  // stops at once; what was built is dropped
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;

  // An entry of listing that holds its file and will not change while this runs.
  void Add(std::size_t listing, UnPacked& entry);

  // Takes back every entry added before for which forget is true: it is built no more,
  // its rows built so far are dropped, and once this returns no thread reads it, so its
  // slot may change (an archive that could not be loaded gives its slots back).
  void Forget(const std::function<bool(const UnPacked*)>& forget);

  // Once every entry has been added: waits for those of one listing and gives their
  // rows, while the others' go on being built; raises what the building raised.
  BuiltRows Finish(std::size_t listing);
  // Waits for every entry added and gives the rows built, by listing (a listing taken
  // with Finish(listing) gives nothing more); raises what the building raised (Out of memory).
  std::array<BuiltRows, Listings> Finish();

 private:
  // A builder for each listing, made on first use, one set per thread.
  using Builders = std::array<std::unique_ptr<RowBuilder>, Listings>;

  void Work();
  // Builds the next waiting entry, the lock let go meanwhile; false when none waits or
  // the building failed (failure_ then holds why).
  bool BuildNext(std::unique_lock<std::mutex>& lock, Builders& builders);

  std::array<Table, Listings> tables_;
  std::optional<std::size_t> first_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::condition_variable built_;
  std::deque<std::pair<std::size_t, UnPacked*>> waitingFirst_;  // entries of listing first_
  std::deque<std::pair<std::size_t, UnPacked*>> waiting_;
  std::array<std::size_t, Listings> unbuilt_{};  // entries added and not yet built, by listing
  std::vector<const UnPacked*> building_;        // the entries being built now, by any thread
  bool forgetting_ = false;                      // a Forget waits for an entry being built
  bool finishing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::array<BuiltRows, Listings> rows_;
  std::thread worker_;
};

}  // namespace marrowick
