// Building the rows of definition files on a thread of their own while further files of
// the same pick are still being loaded, so that listing a large mod costs little more
// than loading it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "catalogue/row_builder.h"
#include "store/unpacked.h"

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
  RowsAhead(const std::array<Table, Listings>& tables, unsigned threads);
  ~RowsAhead();  // stops at once; what was built is dropped
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;

  // An entry of listing that holds its file and will not change while this runs.
  void Add(std::size_t listing, UnPacked& entry);

  // Takes back every entry added before for which forget is true: it is built no more,
  // its rows built so far are dropped, and once this returns no thread reads it, so its
  // slot may change (an archive that could not be loaded gives its slots back).
  void Forget(const std::function<bool(const UnPacked*)>& forget);

  // Waits for every entry added and gives the rows built, by listing; raises what the
  // building raised (Out of memory).
  std::array<BuiltRows, Listings> Finish();

 private:
  void Work();

  std::array<Table, Listings> tables_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::condition_variable built_one_;  // told each time the worker is done with an entry
  std::deque<std::pair<std::size_t, UnPacked*>> waiting_;
  const UnPacked* building_ = nullptr;  // the entry the worker is building, read under mutex_
  bool forgetting_ = false;             // a Forget waits for the worker, under mutex_
  bool finishing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::array<BuiltRows, Listings> built_;  // under mutex_ until Finish has joined the worker
  std::thread worker_;
};

}  // namespace marrowick
