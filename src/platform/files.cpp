// Files by the game's own names, inside the folder of its pictures and sounds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace {
constexpr size_t PATH_CAPACITY = 4096;
// Where an installed game's data sits, from the folder of its program (the install's layout).
constexpr const char* SHARED_ASSETS_FROM_PROGRAM = MW_DATA_FROM_PROGRAM;
constexpr const char* IMAGES = "images";

// Empty, or an absolute folder ending in "/"; game names are relative to the current folder
// until a folder is chosen.
char asset_folder[PATH_CAPACITY];

bool holds_images(const char* folder) {
  char images[PATH_CAPACITY];
  struct stat info;
  return snprintf(images, sizeof images, "%s%s", folder, IMAGES) <
             static_cast<int>(sizeof images) &&
         stat(images, &info) == 0 && S_ISDIR(info.st_mode);
}

// The shared folder, resolved so that messages name it without the "..".
bool shared_folder(const char* program_folder, char* out) {
  char joined[PATH_CAPACITY];
  char resolved[PATH_MAX];
  if (snprintf(joined, sizeof joined, "%s%s", program_folder, SHARED_ASSETS_FROM_PROGRAM) >=
      static_cast<int>(sizeof joined))
    return false;
  if (realpath(joined, resolved) == nullptr) {
    snprintf(out, PATH_CAPACITY, "%s", joined);
    return false;
  }
  return snprintf(out, PATH_CAPACITY, "%s/", resolved) < static_cast<int>(PATH_CAPACITY);
}

// A FIFO with no writer (or, to write, no reader) would block the open for ever, and a device
// may never end: the open does not wait, and only a regular file is kept (on which O_NONBLOCK
// changes nothing).
int open_regular(const char* path, int flags) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    const int why = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    close(fd);
    errno = why;
    return -1;
  }
  return fd;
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
  if (folder_length + name_length >= size || name_length == PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return false;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the name and its end follow.
  memcpy(out, asset_folder, folder_length);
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
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

const char* files_path_problem(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return strerror(errno);
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "a FIFO, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return strerror(errno);
  close(fd);
  return nullptr;
}

FILE* files_open(const char* path, bool writing) {
  // Emptied only once it is known to be a regular file.
  const int fd = open_regular(path, writing ? O_WRONLY | O_CREAT : O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* file = writing && ftruncate(fd, 0) != 0 ? nullptr : fdopen(fd, writing ? "wb" : "rb");
  if (file == nullptr) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return file;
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
  char* program_folder = SDL_GetBasePath();
  if (program_folder == nullptr) {
    platform_set_error("cannot find the program's folder: %s", SDL_GetError());
    return false;
  }
  char shared[PATH_CAPACITY] = "";
  bool found = true;
  if (holds_images(program_folder)) {
    snprintf(asset_folder, sizeof asset_folder, "%s", program_folder);
  } else if (shared_folder(program_folder, shared) && holds_images(shared)) {
    snprintf(asset_folder, sizeof asset_folder, "%s", shared);
  } else {
    // The program's folder still serves, so that the messages about each missing file name it.
    platform_set_error("no %s folder in %s nor in %s; the game's files are looked for in %s",
                       IMAGES, program_folder, shared, program_folder);
    snprintf(asset_folder, sizeof asset_folder, "%s", program_folder);
    found = false;
  }
  SDL_free(program_folder);
  return found;
}
