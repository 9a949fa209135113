// Interning: a text is hashed once, and is a small integer from then on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/native/common/text.h"

namespace orvik::native {

using NameId = uint32_t;

// Numbers texts from 0 in order of arrival. It keeps views, so the texts must outlive it.
class NameTable {
 public:
  void reserve(size_t count) { texts_.reserve(count); }

  // Most texts have been seen before, so looking one up is inline, and adding one is not.
  NameId intern(std::string_view text) {
    const uint32_t hash = hash_of(text);
    const size_t at = find(text, hash);
    return buckets_[at].name != kFree ? buckets_[at].name : add(text, hash, at);
  }
  // The number that intern() gave `text`, if it gave one.
  std::optional<NameId> lookup(std::string_view text) const;

  // Gives `text` a number that intern() will never return.
  NameId add_unique(std::string_view text) {
    texts_.push_back(text);
    return size() - 1;
  }

  bool is_interned(NameId name) const;

  // Copies the texts, so that those it was given may go.
  void detach();

  std::string_view text(NameId name) const { return texts_[name]; }
  NameId size() const { return static_cast<NameId>(texts_.size()); }

 private:
  static constexpr NameId kFree = ~NameId{0};
  static constexpr size_t kFirstCapacity = 1024;

  struct Bucket {
    uint32_t hash = 0;
    NameId name = kFree;
  };

  // FNV-1a.
  static uint32_t hash_of(std::string_view text) {
    uint32_t hash = 2166136261;
    for (const unsigned char byte : text) hash = (hash ^ byte) * 16777619;
    return hash;
  }

  // The bucket that has `text`, or the free one where it belongs.
  size_t find(std::string_view text, uint32_t hash) const {
    const size_t mask = buckets_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Bucket& bucket = buckets_[at];
      if (bucket.name == kFree) return at;
      if (bucket.hash == hash && same_text(texts_[bucket.name], text)) return at;
    }
  }

  // Puts `text` into the free bucket `at`.
  NameId add(std::string_view text, uint32_t hash, size_t at);
  void grow();

  std::vector<std::string_view> texts_;
  std::vector<char> copies_;
  // Open addressing in a power of two, kept at most half full.
  std::vector<Bucket> buckets_ = std::vector<Bucket>(kFirstCapacity);
  size_t used_ = 0;
};

}  // namespace orvik::native
