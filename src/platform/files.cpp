// Files by the game's own names, and the program's folder.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/internal.h"

namespace {
constexpr size_t PATH_CAPACITY = 4096;
}

FILE* platform_fopen(const char* game_name, const char* mode) {
  if (game_name == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  char path[PATH_CAPACITY];
  size_t length = strnlen(game_name, PATH_CAPACITY);
  if (length == PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  for (size_t i = 0; i <= length; ++i) path[i] = game_name[i] == '\\' ? '/' : game_name[i];
  return fopen(path, mode);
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
