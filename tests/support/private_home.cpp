// Every test program, and every game it starts, keeps its settings and remembered state in a
// folder of its own, made at start and removed at exit: never the player's, and never another
// test's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct PrivateHome {
  std::string folder;
  pid_t owner = getpid();  // a forked child that exits leaves the folder to its parent
  PrivateHome() {
    char name[] = "/tmp/mw-test-home-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    folder = name;
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
  }
  ~PrivateHome() {
    if (getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
const PrivateHome private_home;
}  // namespace
