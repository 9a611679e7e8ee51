/*
 * Keeps the paths in order in items_ and their folded forms in folded_; Add and Clear change both
 * together.
 */
#include "settings/MediaList.h"

#include "settings/Text.h"

namespace lumora {

void MediaList::Add(std::string path) {
  folded_.insert(FoldedText(path));
  items_.push_back(std::move(path));
}

bool MediaList::ContainsText(const std::string& path) const {
  return folded_.count(FoldedText(path)) != 0;
}

void MediaList::Clear() {
  items_.clear();
  folded_.clear();
}

}  // namespace lumora
