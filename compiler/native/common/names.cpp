#include "compiler/native/common/names.h"

#include <utility>

namespace orvik::native {
bool NameTable::is_interned(NameId name) const {
  return buckets_[find(text(name), hash_of(text(name)))].name == name;
}

std::optional<NameId> NameTable::lookup(std::string_view text) const {
  const NameId name = buckets_[find(text, hash_of(text))].name;
  return name == kFree ? std::nullopt : std::optional(name);
}

NameId NameTable::add(std::string_view text, uint32_t hash, size_t at) {
  const NameId name = add_unique(text);
  buckets_[at] = {hash, name};
  if (++used_ > buckets_.size() / 2) grow();
  return name;
}

void NameTable::detach() {
  std::vector<char> copies;
  for (const std::string_view text : texts_) copies.insert(copies.end(), text.begin(), text.end());
  const char* copy = copies.data();
  for (std::string_view& text : texts_)
    text = {std::exchange(copy, copy + text.size()), text.size()};
  copies_ = std::move(copies);
}

void NameTable::grow() {
  const std::vector<Bucket> old = std::exchange(buckets_, std::vector<Bucket>(buckets_.size() * 2));
  const size_t mask = buckets_.size() - 1;
  for (const Bucket& bucket : old) {
    if (bucket.name == kFree) continue;
    size_t at = bucket.hash & mask;
    while (buckets_[at].name != kFree) at = (at + 1) & mask;
    buckets_[at] = bucket;
  }
}

}  // namespace orvik::native
