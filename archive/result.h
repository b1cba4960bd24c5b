// Errors as values: a Result holds either a value or an Error with a message that
// says what was wrong, so that callers decide how to report it.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace marrowick::archive {

// What kind of failure an Error is, for callers that word their own message by cause.
// Other where nothing more precise is known.
enum class ErrorKind {
  Other,
  NotFound,            // the file or folder does not exist
  PermissionDenied,    // the process may not read or write it
  ReadOnly,            // the file or its file system may not be written (read-only, immutable)
  NoSpace,             // the disk, a quota or a file-size limit is full
  NotArchive,          // the file is not a version-1 archive
  UnsupportedVersion,  // an archive of version 2, which is not read
  SavedGame,           // a saved game, which shares the archive's marker
  Empty,               // the file holds no bytes at all
  Damaged,             // an archive whose directory or data does not hold together
  NoSuchEntry,         // the archive holds no entry of the name asked for
  Busy,                // another writer holds the archive's lock (archive/write/archive_lock.h)
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::Other;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit on purpose
  Result(Error error) : state_(std::move(error)) {}  // NOLINT: implicit on purpose

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<Error>(state_); }
  const std::string& message() const { return error().message; }

 private:
  std::variant<T, Error> state_;
};

// The outcome of an operation that yields nothing but success or an error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit on purpose

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }
  const std::string& message() const { return error_.message; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace marrowick::archive
