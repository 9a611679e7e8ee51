/*
 * Thins a gathered list of pictures to one of each photo and notes a reason for each one dropped.
 * KeptCopies decides from look, size and content hash; the code here collects those and applies
 * the answer to the list.
 */
#include "tools/ShowCopies.h"

#include <fstream>
#include <map>

namespace lumora::makeshow {

namespace {

uint64_t FileContentHash(const std::string& path) {
  std::ifstream in(U8Path(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.bad() ? 0 : ContentHash(bytes.data(), bytes.size());
}

}  // namespace

void LeaveOutCopies(Gathered& pictures, std::vector<LeftOut>& left) {
  std::vector<Source>& files = pictures.Files;
  // Only files of one size can hold the same bytes: only those are read again.
  std::map<uint64_t, int> sizes;
  for (const Source& s : files) ++sizes[s.Size];
  std::vector<LookedPicture> looked;
  looked.reserve(files.size());
  for (const Source& s : files)
    looked.push_back({s.Look, s.Size, sizes[s.Size] > 1 ? FileContentHash(s.Path) : 0});
  // kept[i] is the index of the picture that stands for picture i, so an entry that names itself
  // stays.
  const std::vector<size_t> kept = KeptCopies(looked);
  for (size_t i = 0; i < files.size(); ++i) {
    if (kept[i] == i) continue;
    const Source& of = files[kept[i]];
    left.push_back({files[i].Path, SameBytes(looked[i], looked[kept[i]])
                                       ? "a copy of " + of.Path + " (the same bytes)"
                                       : "a near copy of " + of.Path +
                                             " (the same photo at another size or compression; --keep-duplicates keeps both)"});
  }
  // Moving waits until the reasons are written, since they read the paths of the kept files.
  std::vector<Source> taken;
  for (size_t i = 0; i < files.size(); ++i)
    if (kept[i] == i) taken.push_back(std::move(files[i]));
  files = std::move(taken);
}

}  // namespace lumora::makeshow
