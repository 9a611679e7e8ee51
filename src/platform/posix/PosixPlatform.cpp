/*
 * Supplies the platform functions for Linux: it makes the file system, registry and text objects,
 * answers questions about the process, and finds and runs other programs. The functions keep no
 * state of their own here. RunProgram looks its program up through FindProgram, so only absolute
 * folders of PATH count.
 */
#include <spawn.h>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/FreeTypeText.h"
#include "platform/posix/PosixFileSystem.h"
#include "settings/Text.h"

namespace lumora {

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<PosixFileSystem>(); }

// Linux has no registry: it is empty, and tools name the builder's folder themselves.
std::unique_ptr<Registry> MakeRegistry() { return std::make_unique<MemoryRegistry>(); }

std::unique_ptr<TextRenderer> MakeTextRenderer() { return std::make_unique<FreeTypeText>(); }
std::unique_ptr<PlatformPictures> MakePlatformPictures() { return nullptr; }

// The soft limit on address space if one is set, otherwise 4 GiB for a 32-bit program and 128 TiB
// (1 << 47) for a 64-bit one.
uint64_t AddressSpaceBytes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  return sizeof(void*) == 4 ? uint64_t(4) << 30 : uint64_t(1) << 47;
}

// Only joins: "a/b" in "/srv" gives "/srv/a/b", and dots or links in the path stay as they are.
// When the current folder cannot be read, the path comes back unchanged.
std::string FullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return path;
  std::string cwd = buffer.data();
  return cwd + (cwd.back() == '/' ? "" : "/") + path;
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts silently, so a result that fills the whole buffer may be
  // incomplete and counts as unknown.
  return n > 0 && static_cast<size_t>(n) < buffer.size() ? std::string(buffer.data(), static_cast<size_t>(n)) : "";
}

std::optional<std::string> CodePageCharacter(char32_t c) {
  const std::optional<unsigned char> b = Cp1252Byte(c);
  if (!b) return std::nullopt;
  return std::string(1, static_cast<char>(*b));
}

std::string ArgumentToUtf8(const std::string& argument) { return argument; }

void UseSystemCodePage() { UseWesternCase(); }

std::string ShowMemoryFolder() { return {}; }

std::optional<std::string> FindProgram(const std::string& name) {
  // A name with a slash would be a path of its own and bypass the search.
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path ? path : ""; !rest.empty();) {
    // Without a further colon, find gives npos, which becomes the length of the rest. For
    // "/usr/bin:/bin" the first folder is 8 long and 9 characters are dropped; the last is 4 long,
    // and the drop is held to 4 because removing more than is there is undefined.
    const size_t colon = std::min(rest.find(':'), rest.size());
    const std::string folder(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
    if (folder.empty() || folder[0] != '/') continue;  // the current folder, however spelt
    const std::string file = folder + "/" + name;
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return std::nullopt;
}

// The child sees the bare name as its first argument, while the full path found is what is
// started. A child ended by signal 9 gives 128 + 9 = 137.
int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  const std::optional<std::string> program = FindProgram(arguments[0]);
  if (!program) return -1;
  std::vector<char*> argv;
  // These pointers lead into the caller's strings, which stay alive until the child has been
  // waited for; the cast is only to fit the spawn call's type.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The arguments are UTF-8, whatever locale this program was started in: the program is told so.
  std::vector<char*> env;
  // LC_ALL outranks LANG and the other LC_ variables. The inherited one is left out, so the child
  // cannot find two.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.push_back(*e);
  char utf8[] = "LC_ALL=C.UTF-8";
  env.push_back(utf8);
  env.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  // A signal to this program can interrupt the wait while the child still runs, so the wait is
  // taken up again.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // Ended by a signal: as a shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace lumora
