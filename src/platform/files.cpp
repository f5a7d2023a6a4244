// Files by the game's own names, and the program's folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/internal.h"

namespace {
constexpr size_t PATH_CAPACITY = 4096;

// The path for a game name; false (errno set) when it does not fit.
bool to_path(const char* game_name, char (&path)[PATH_CAPACITY]) {
  if (game_name == nullptr) {
    errno = EINVAL;
    return false;
  }
  size_t length = strnlen(game_name, PATH_CAPACITY);
  if (length == PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (size_t i = 0; i <= length; ++i) path[i] = game_name[i] == '\\' ? '/' : game_name[i];
  return true;
}

// A FIFO with no writer would block the open for ever, and a device may never end: the open does
// not wait, and only a regular file is kept (on which O_NONBLOCK changes nothing).
int open_regular(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

FILE* platform_fopen(const char* game_name, const char* mode) {
  char path[PATH_CAPACITY];
  if (mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (!to_path(game_name, path)) return nullptr;
  const int fd = open_regular(path);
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
  const int fd = open_regular(path);
  if (fd < 0) return strerror(errno);
  close(fd);
  return nullptr;
}

const char* platform_file_problem(const char* game_name) {
  char path[PATH_CAPACITY];
  return to_path(game_name, path) ? files_path_problem(path) : strerror(errno);
}

void platform_disk_name(const char* game_name, char* out, size_t capacity) {
  if (capacity == 0) return;
  size_t i = 0;
  for (; game_name && game_name[i] && i + 1 < capacity; ++i) {
    out[i] = game_name[i] == '\\' ? '/' : game_name[i];
  }
  out[i] = '\0';
}

bool platform_chdir_to_program() {
  char* folder = SDL_GetBasePath();
  if (folder == nullptr) {
    platform_set_error("cannot find the program's folder: %s", SDL_GetError());
    return false;
  }
  bool ok = chdir(folder) == 0;
  if (!ok) platform_set_error("cannot change to the program's folder %s: %s", folder, strerror(errno));
  SDL_free(folder);
  return ok;
}
