// How an operation ended, in the one form in which the reports of the archive library,
// the store and the catalogue carry it up to the programs, always in a field named
// `outcome`: the kind of ending (each operation names its own kinds), the sentence the
// user is to be told, and the cause beneath it. The core composes the sentence; only the
// programs show it. (An operation that yields a value or an error alone returns a
// Result or Status, result.h.)
#pragma once

#include <string>

#include "archive/result.h"

namespace marrowick::archive {

template <class Kind>
struct Outcome {
  Kind kind{};
  // What the user is told, its cause on a line of its own where that helps; empty where
  // there is nothing to tell (and in the archive library's own reports, which word no
  // sentences: their callers do).
  std::string sentence;
  // Why, for every kind that is a failure: the archive library's or the system's error,
  // for callers that word their own message by its kind.
  Error cause;

  bool operator==(Kind other) const { return kind == other; }
  bool operator!=(Kind other) const { return kind != other; }
};

}  // namespace marrowick::archive
