// The files of the player's settings and of what the game remembers.
#include "platform/files/user_files.h"

#include <cerrno>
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
  const char* problem = files_path_problem(path.c_str());
  *absent = problem != nullptr && errno == ENOENT;
  std::ifstream in;
  if (problem == nullptr) in.open(files_fs_path(path), std::ios::binary);
  if (problem == nullptr && !in) problem = strerror(errno);
  if (problem != nullptr) {
    platform_set_error("cannot read %s: %s", path.c_str(), problem);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool platform_write_new_file(const std::string& path, const std::string& text) {
  std::error_code ignored;
  if (std::filesystem::exists(files_fs_path(path), ignored)) {
    platform_set_error("cannot write %s: it is there already, and is left as it is", path.c_str());
    return false;
  }
  if (!make_folder_of(path)) return false;
  // A text file: with CRLF line ends on Windows, as a player's editor there writes them.
  std::ofstream out(files_fs_path(path));
  out << text;
  out.close();
  if (!out) {
    platform_set_error("cannot write %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  return true;
}

bool platform_write_file_atomically(const std::string& path, const std::string& text) {
  if (!make_folder_of(path)) return false;
  if (os_replace_file(path, text)) return true;
  platform_set_error("cannot write %s: %s", path.c_str(), strerror(errno));
  return false;
}
