#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace orvik::bindings {

// The objects that a library has open. A program knows each by an id from 1 to `kCapacity`, so 0 is
// never valid. An object stays where it is until it is removed. The table takes no lock.
template <typename T, int32_t kCapacity>
class SlotTable {
 public:
  constexpr SlotTable() : slots_{} {}

  // What is still open when the process ends is left to Windows: by then the library that would
  // close it may be gone.
  ~SlotTable() {}

  // Makes an object in the first free slot. Its id, or 0 when the table is full.
  template <typename... Arguments>
  int32_t add(Arguments&&... arguments) {
    const auto slot = std::find(slots_.begin(), slots_.end(), std::nullopt);
    if (slot == slots_.end()) return 0;
    slot->emplace(std::forward<Arguments>(arguments)...);
    return static_cast<int32_t>(slot - slots_.begin()) + 1;
  }

  // Null for an id that is out of range or free.
  T* find(int32_t id) {
    if (id < 1 || id > kCapacity || !slots_[id - 1]) return nullptr;
    return &*slots_[id - 1];
  }

  // Whether there was anything to remove.
  bool remove(int32_t id) {
    if (!find(id)) return false;
    slots_[id - 1].reset();
    return true;
  }

  int32_t count() const {
    return kCapacity - static_cast<int32_t>(std::count(slots_.begin(), slots_.end(), std::nullopt));
  }

  bool full() const { return count() == kCapacity; }

 private:
  union {  // The member of a union is not destroyed with its owner.
    std::array<std::optional<T>, kCapacity> slots_;
  };
};

}  // namespace orvik::bindings
