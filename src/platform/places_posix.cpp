// Where this system keeps a program's settings and state, and how a file is replaced whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace {
// The XDG variable when it names an absolute folder, else the folder under HOME; empty with
// neither.
std::string xdg_folder(const char* variable, const char* under_home) {
  const char* set = getenv(variable);
  if (set && set[0] == '/') return set;
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/" + under_home;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}
}  // namespace

std::string os_config_dir() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }
std::string os_state_dir() { return xdg_folder("XDG_STATE_HOME", ".local/state"); }

// The new text goes to a temporary file in the same folder and reaches the disk before the rename
// puts it in place, so a crash leaves the old file or the new one, never part of one.
bool os_replace_file(const std::string& path, const std::string& text) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (!make_folders(folder)) {
    platform_set_error("cannot make %s: %s", folder.c_str(), strerror(errno));
    return false;
  }
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    platform_set_error("cannot write in %s: %s", folder.c_str(), strerror(errno));
    return false;
  }
  bool ok = write_all(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
    platform_set_error("cannot write %s: %s", path.c_str(), strerror(errno));
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return true;
}
