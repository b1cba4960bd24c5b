/*
 * Builds error texts for the user, with a fixed wording for std::bad_alloc and an optional cause
 * on a second line.
 */
#include "store/tables/errors.h"

#include <new>

namespace marrowick {

std::string ErrorText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

std::string WithCause(const std::string& text, const archive::Error& cause) {
  if (cause.message.empty()) return text;
  return text + "\n" + cause.message;
}

}  // namespace marrowick
