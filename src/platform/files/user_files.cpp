// The files of the player's settings and of what the game remembers.
#include "platform/files/user_files.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/os/os.h"
#include "platform/platform.h"

namespace {
// The folder a file goes in, made when it is not there yet; false, with the error set, when it
// cannot be.
bool make_folder_of(const std::string& path) {
  // A bare file name has an empty parent: it goes in the current folder, and there is nothing to
  // make.
  const std::filesystem::path folder = files_fs_path(path).parent_path();
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  platform_set_error("cannot make %s: %s", files_fs_text(folder).c_str(), error.message().c_str());
  return false;
}
}  // namespace

std::string platform_settings_folder() { return os_config_dir(); }
std::string platform_state_folder() { return os_state_dir(); }

bool platform_read_file(const std::string& path, std::string* text, bool* absent) {
  os_take_newest(path);
  // Only a failed look leaves errno set: a FIFO or a folder in its place is not an absent file.
  errno = 0;
  const char* problem = files_path_problem(path.c_str());
  *absent = problem != nullptr && errno == ENOENT;
  std::ifstream in;
  if (problem == nullptr) in.open(files_fs_path(path), std::ios::binary);
  // The check above closed the file again, so this second open can still fail, for example when
  // the file has gone in between.
  if (problem == nullptr && !in) problem = strerror(errno);
  if (problem != nullptr) {
    platform_set_error("cannot read %s: %s", path.c_str(), problem);
    return false;
  }
  std::ostringstream all;
  // An empty file puts the output stream in a failed state, as no character was inserted, but its
  // text is still the empty string, and the read counts as a success.
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool platform_write_file(const std::string& path, const std::string& text, FileWrite how) {
  if (!make_folder_of(path)) return false;
  if (os_write_file(path, text, how == FILE_REPLACE)) return true;
  // A taken name is an expected outcome for a new file, so it gets a message of its own; other
  // failures show the system's reason.
  if (errno == EEXIST && how == FILE_NEW)
    platform_set_error("cannot write %s: it is there already, and is left as it is", path.c_str());
  else
    platform_set_error("cannot write %s: %s", path.c_str(), strerror(errno));
  return false;
}

// Tries name, then name.1 up to name.999. The rename itself reports a taken name, so there is no
// gap between a check and the rename in which another file could appear. On failure *aside holds
// the last name tried.
bool platform_set_aside(const std::string& path, const std::string& name, std::string* aside) {
  constexpr int TRIES = 1000;
  for (int n = 0; n < TRIES; ++n) {
    *aside = n == 0 ? name : name + "." + std::to_string(n);
    if (os_rename_new(path, *aside)) return true;
    // A taken name is the one failure that another name can cure, so any other ends the search.
    if (errno != EEXIST) {
      platform_set_error("cannot rename %s to %s: %s", path.c_str(), aside->c_str(),
                         strerror(errno));
      return false;
    }
  }
  platform_set_error("cannot rename %s: %s and the next %d names are taken", path.c_str(),
                     name.c_str(), TRIES - 1);
  return false;
}

void platform_remove_leftovers(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".new";
  // Taken from the file clock, so that it compares directly with the files' write times.
  const auto old_enough = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code error;
  for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Something must follow the prefix: for a.txt, the name a.txt.new is kept and a.txt.new7 goes
    // on to the age check.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code unknown;
    // This error code is apart from the loop's, so one unreadable entry does not end the walk. A
    // failed time lookup returns the earliest possible time, which would pass as old; the test of
    // the code below keeps such a file.
    const bool leftover = it->is_regular_file(unknown) && it->last_write_time(unknown) < old_enough;
    if (leftover && !unknown) fs::remove(it->path(), unknown);
  }
}
