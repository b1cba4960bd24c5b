// A registry of live objects behind non-zero 32-bit handles. Every lookup names the
// kind it expects, so a handle that is 0, already released or of another kind finds
// nothing. Objects are shared, so one in use stays alive if its handle is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <variant>

namespace marrowick::archive {

template <class... Kinds>
class HandleTable {
 public:
  template <class Kind>
  std::uint32_t Add(std::shared_ptr<Kind> object) {
    std::lock_guard lock(mutex_);
    // Handles count up and skip 0 and any still in use, so a released handle is not
    // handed out again until the counter has wrapped.
    while (next_ == 0 || objects_.contains(next_)) ++next_;
    const std::uint32_t handle = next_++;
    objects_.emplace(handle, Slot(std::in_place_type<std::shared_ptr<Kind>>, std::move(object)));
    return handle;
  }

  template <class Kind>
  std::shared_ptr<Kind> Find(std::uint32_t handle) const {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    const auto* object = std::get_if<std::shared_ptr<Kind>>(&it->second);
    return object ? *object : nullptr;
  }

  // Removes the handle if it is live and of this kind, and returns its object.
  template <class Kind>
  std::shared_ptr<Kind> Take(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    auto* object = std::get_if<std::shared_ptr<Kind>>(&it->second);
    if (object == nullptr) return nullptr;
    std::shared_ptr<Kind> taken = std::move(*object);
    objects_.erase(it);
    return taken;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return objects_.size();
  }

  // Releases every object and starts numbering again from 1.
  void Clear() {
    std::unordered_map<std::uint32_t, Slot> released;
    {
      std::lock_guard lock(mutex_);
      released.swap(objects_);
      next_ = 1;
    }
  }

 private:
  using Slot = std::variant<std::shared_ptr<Kinds>...>;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint32_t, Slot> objects_;
  std::uint32_t next_ = 1;
};

}  // namespace marrowick::archive
