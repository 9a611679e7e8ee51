#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "MemoryFileSystem.h"
#include "show/PictureDeck.h"
#include "system/BackgroundWrites.h"

namespace lumora {
namespace {

// Writes are held at a gate until the test opens it; each says on which thread it ran.
class GatedWrites final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool ReplaceFileContent(const std::string& p, const std::string& c) override {
    Pass(p);
    return inner_.ReplaceFileContent(p, c);
  }
  bool AppendToFile(const std::string& p, const std::string& b) override {
    Pass(p);
    return inner_.AppendToFile(p, b);
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    opened_.notify_all();
  }
  std::vector<std::pair<std::string, std::thread::id>> Writes() {
    std::lock_guard<std::mutex> lock(m_);
    return writes_;
  }

 private:
  void Pass(const std::string& p) {
    std::unique_lock<std::mutex> lock(m_);
    opened_.wait(lock, [this] { return open_; });
    writes_.emplace_back(p, std::this_thread::get_id());
  }
  std::mutex m_;
  std::condition_variable opened_;
  bool open_ = false;
  std::vector<std::pair<std::string, std::thread::id>> writes_;
};

// Asked while the disk holds the first write: replacements waiting give way to the last of
// them, an append keeps the replacement before it apart from the one after, a write that is
// no longer wanted is left out, and each says how it went.
TEST(BackgroundWrites, WritesInOrderAndOnlyTheLastOfWaitingReplacements) {
  test::MemoryFileSystem memory;
  memory.MakeReadOnly("C:\\ro");
  GatedWrites files(memory);
  std::map<char, std::vector<std::string>> said;  // by file ("a1": the first write of a)
  std::mutex m;
  const auto say = [&](std::string what) {
    return [&, what](bool ok) {
      std::lock_guard<std::mutex> lock(m);
      said[what[0]].push_back(what + (ok ? " ok" : " failed"));
    };
  };
  {
    BackgroundWrites writes(files);
    writes.Replace("C:\\a", "1", say("a1"));  // held at the gate (or waiting)
    writes.Replace("C:\\a", "2", say("a2"));
    writes.Replace("C:\\b", "x", say("b"));
    writes.Replace("C:\\a", "3", say("a3"));
    writes.Append("C:\\a", "+", {}, say("a+"));
    writes.Append("C:\\a", "-", [] { return false; }, say("a-"));
    writes.Replace("C:\\a", "4", say("a4"));
    writes.Append("C:\\ro", "!", {}, say("ro"));
    files.Open();
    writes.Finish();
    EXPECT_EQ(memory.Content("C:\\a"), "4");
    EXPECT_EQ(memory.Content("C:\\b"), "x");
    for (const auto& [file, thread] : files.Writes()) EXPECT_NE(thread, std::this_thread::get_id()) << file;
    writes.Replace("C:\\b", "y");  // the last: written before the writes end
  }
  EXPECT_EQ(memory.Content("C:\\b"), "y");
  // Each says how it went, a file's writes in the order asked, whether written alone or with
  // those it gave way to (which of two files is written first depends on when the thread began).
  const std::map<char, std::vector<std::string>> whole{
      {'a', {"a1 ok", "a2 ok", "a3 ok", "a+ ok", "a4 ok"}}, {'b', {"b ok"}}, {'r', {"ro failed"}}};
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(said, whole);
  size_t writesOfA = 0;
  for (const auto& [file, thread] : files.Writes()) writesOfA += file == "C:\\a";
  EXPECT_LE(writesOfA, 4u);  // 1 to 3 in one or two writes, the append, 4: never each replacement
}

// The deck's memory and its looks are written beside the show, not on the thread that shows
// pictures (a flush to a slow disk takes tens of milliseconds); a show that ends writes them all.
TEST(DeckMemory, IsWrittenBesideTheShow) {
  test::MemoryFileSystem memory;
  GatedWrites files(memory);
  const std::string file = "C:\\state\\show.deck";
  const uint64_t show = NameHash("C:\\show\\show.002");
  PictureDeck deck(9);
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("C:\\show\\" + std::to_string(i) + ".jpg");
  deck.SetPictures(names);
  deck.Remember(files, file, show);
  PictureLook look;
  look.Width = 4, look.Height = 3;
  std::vector<std::string> shown;
  for (int i = 0; i < 2 * PictureDeck::kSaveEvery; ++i) {
    shown.push_back(deck.Deal(nullptr));
    deck.Shown(shown.back());  // with the gate shut, a write here would never return
    deck.ShownLooking(shown.back(), look);
  }
  EXPECT_FALSE(memory.FileExists(file));
  files.Open();
  deck.Save();
  for (const auto& [f, thread] : files.Writes()) EXPECT_NE(thread, std::this_thread::get_id()) << f;
  const std::optional<DeckMemory> kept = DecodeDeckMemory(memory.Content(file), show);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Shown.size(), shown.size());
  EXPECT_EQ(memory.Content(LooksFileName(file)).size(), 16 + shown.size() * (8 + 4 + 4 + 3 + 256 + 8));
}

}  // namespace
}  // namespace lumora
