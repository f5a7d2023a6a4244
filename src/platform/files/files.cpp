// Files by the game's own names, inside the folder of its pictures and sounds.
#include "platform/files/files.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/os.h"
#include "platform/platform.h"

namespace {
// Bytes for a path with its terminator: the fixed path buffers here have this size, and it is as
// far as a name is scanned for its end.
constexpr size_t PATH_CAPACITY = 4096;
// Where an installed game's data sits, from the folder of its program (the install's layout).
constexpr const char* SHARED_ASSETS_FROM_PROGRAM = MW_DATA_FROM_PROGRAM;
constexpr const char* IMAGES = "images";

// Empty, or an absolute folder ending in "/"; game names are relative to the current folder
// until a folder is chosen.
char asset_folder[PATH_CAPACITY];

// The folder must already end in "/", because the images name is joined straight onto it. With the
// error code passed in, a folder that is missing or cannot be looked at gives false and throws
// nothing.
bool holds_images(const char* folder) {
  std::error_code error;
  return std::filesystem::is_directory(files_fs_path(std::string(folder) + IMAGES), error);
}

// The shared folder, resolved so that messages name it without the "..".
bool shared_folder(const char* program_folder, char* out) {
  char joined[PATH_CAPACITY];
  std::string resolved;
  // snprintf returns the length the whole text needs, so a result of the buffer's size or more
  // means the path was cut. Then out is not touched.
  if (snprintf(joined, sizeof joined, "%s%s", program_folder, SHARED_ASSETS_FROM_PROGRAM) >=
      static_cast<int>(sizeof joined))
    return false;
  // A folder that cannot be resolved still leaves its joined path in out, for the caller's
  // message.
  if (!os_real_path(joined, &resolved)) {
    snprintf(out, PATH_CAPACITY, "%s", joined);
    return false;
  }
  // The "/" added here keeps the rule that the asset folder ends in one, since game names are
  // appended to it directly.
  return snprintf(out, PATH_CAPACITY, "%s/", resolved.c_str()) < static_cast<int>(PATH_CAPACITY);
}
}  // namespace

void files_reset() { asset_folder[0] = '\0'; }

bool platform_asset_path(const char* game_name, char* out, size_t size) {
  if (game_name == nullptr || out == nullptr) {
    errno = EINVAL;
    return false;
  }
  size_t folder_length = strlen(asset_folder);
  size_t name_length = strnlen(game_name, PATH_CAPACITY);
  // The terminator needs a byte too: a folder of 10 and a name of 5 need a size of at least 16. A
  // name length equal to the capacity means no end was found within it, so the name is refused
  // even when out is larger.
  if (folder_length + name_length >= size || name_length == PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return false;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the name and its end follow.
  memcpy(out, asset_folder, folder_length);
  // Runs to name_length inclusive so that the terminator is copied as well. A name such as
  // images\hero.bmp becomes images/hero.bmp.
  for (size_t i = 0; i <= name_length; ++i)
    out[folder_length + i] = game_name[i] == '\\' ? '/' : game_name[i];
  return true;
}

FILE* platform_fopen(const char* game_name, const char* mode) {
  char path[PATH_CAPACITY];
  if (mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (!platform_asset_path(game_name, path, sizeof path)) return nullptr;
  return os_open_regular(path, mode);
}

std::filesystem::path files_fs_path(const std::string& path) {
  // Built from char8_t text, the path takes the bytes as UTF-8 on whatever system it runs.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string files_fs_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const char* files_path_problem(const char* path) {
  using std::filesystem::file_type;
  std::error_code error;
  const file_type type = std::filesystem::status(files_fs_path(path), error).type();
  if (error) {
    // platform_read_file looks at errno after this call to tell an absent file from an unreadable
    // one, so the error code has to be put there. The fixed texts below leave errno alone for the
    // same reason.
    errno = error.value();
    return strerror(errno);
  }
  if (type == file_type::directory) return "a folder, not a file";
  if (type == file_type::fifo) return "a FIFO, not a file";
  if (type == file_type::character || type == file_type::block) return "a device, not a file";
  if (type != file_type::regular) return "not a regular file";
  // A regular file can still refuse to open, for its permissions for example, so it is opened once
  // to find out.
  FILE* file = os_open_regular(path, "rb");
  if (file == nullptr) return strerror(errno);
  fclose(file);
  return nullptr;
}

FILE* files_open(const char* path, bool writing) {
  return os_open_regular(path, writing ? "wb" : "rb");
}

const char* platform_file_problem(const char* game_name) {
  char path[PATH_CAPACITY];
  return platform_asset_path(game_name, path, sizeof path) ? files_path_problem(path)
                                                           : strerror(errno);
}

void platform_disk_name(const char* game_name, char* out, size_t capacity) {
  if (!platform_asset_path(game_name, out, capacity)) std::snprintf(out, capacity, "%s", game_name);
}

bool platform_choose_asset_folder() {
  const std::string program = os_program_folder();
  if (program.empty()) {
    platform_set_error("cannot find the program's folder: %s", SDL_GetError());
    return false;
  }
  const char* program_folder = program.c_str();
  // Starts empty because shared_folder can fail without writing it, or may not be called, while
  // the message below prints it.
  char shared[PATH_CAPACITY] = "";
  bool found = true;
  // The program's own folder is tried first, so a copy with its images beside it wins over the
  // installed data.
  if (holds_images(program_folder)) {
    snprintf(asset_folder, sizeof asset_folder, "%s", program_folder);
  } else if (shared_folder(program_folder, shared) && holds_images(shared)) {
    snprintf(asset_folder, sizeof asset_folder, "%s", shared);
  } else {
    // The program's folder still serves, so that the messages about each missing file name it.
    platform_set_error("the game's pictures are missing: there is no %s folder in %s nor in %s",
                       IMAGES, program_folder, shared);
    snprintf(asset_folder, sizeof asset_folder, "%s", program_folder);
    found = false;
  }
  return found;
}
