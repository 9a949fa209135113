#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvik::bootstrap {

// Distinct names in the order in which they were first added.
class NameList {
 public:
  // False if the name was there already.
  bool add(std::string_view name) {
    const bool is_new = index_.emplace(name).second;
    if (is_new) names_.emplace_back(name);
    return is_new;
  }

  bool contains(std::string_view name) const { return index_.contains(std::string(name)); }
  size_t size() const { return names_.size(); }
  auto begin() const { return names_.begin(); }
  auto end() const { return names_.end(); }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> index_;
};

}  // namespace orvik::bootstrap
