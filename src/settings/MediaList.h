// An ordered list of media paths that also answers "is this path in it?" without regard to
// case in constant time, so that expanding a large folder stays linear.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace lumora {

class MediaList {
 public:
  void Add(std::string path);
  bool ContainsText(const std::string& path) const;
  void Clear();

  const std::vector<std::string>& Items() const { return items_; }
  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](size_t i) const { return items_[i]; }

 private:
  std::vector<std::string> items_;
  std::unordered_set<std::string> folded_;
};

}  // namespace lumora
