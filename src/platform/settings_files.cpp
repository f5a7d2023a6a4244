// The files of the player's settings and of what the game remembers.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/internal.h"

namespace {
// Both folders are built by adding the game's name to a base that the system's own code supplies.
// Reading takes a file whole; writing either refuses to touch an existing file or replaces it in
// one step. Failures leave their reason in platform_error().
constexpr const char* GAME_FOLDER = "/marlo-and-wren";

std::string game_folder(const std::string& base) {
  // An empty base means no folder was found; adding the name would make a path at the root of the
  // disk.
  return base.empty() ? base : base + GAME_FOLDER;
}
}  // namespace

std::string platform_settings_folder() { return game_folder(os_config_dir()); }
std::string platform_state_folder() { return game_folder(os_state_dir()); }

bool platform_read_file(const std::string& path, std::string* text, bool* absent) {
  const char* problem = files_path_problem(path.c_str());
  *absent = problem != nullptr && errno == ENOENT;
  std::ifstream in;
  if (problem == nullptr) in.open(path, std::ios::binary);
  if (problem == nullptr && !in) problem = strerror(errno);
  if (problem != nullptr) {
    platform_set_error("cannot read %s: %s", path.c_str(), problem);
    return false;
  }
  std::ostringstream all;
  // An empty file inserts nothing and sets the stream's fail bit, yet still gives an empty text
  // and true.
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool platform_write_new_file(const std::string& path, const std::string& text) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // An error here is dropped because the fopen below then fails and reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  FILE* f = fopen(path.c_str(), "wx");  // never over a file that is there
  if (f == nullptr) {
    platform_set_error(
        "cannot write %s: %s", path.c_str(),
        errno == EEXIST ? "it is there already, and is left as it is" : strerror(errno));
    return false;
  }
  const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write; buffered bytes may
  // also fail only here.
  if (fclose(f) != 0 || !written) {
    platform_set_error("cannot write %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  return true;
}

bool platform_write_file_atomically(const std::string& path, const std::string& text) {
  return os_replace_file(path, text);
}
