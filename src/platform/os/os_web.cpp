// The operating-system interface in a browser's page, under emscripten. The page (index.html)
// holds the canvas the window draws in, scales it, switches full screen and shows the game's
// problems; the game's files are the preloaded ones at the root of emscripten's file system.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/input/keyboard.h"
#include "platform/os/os.h"
#include "platform/program.h"

namespace {
constexpr double NS_PER_MS = 1e6;
// What the game remembers lives in the browser's storage (IndexedDB), seen as this folder.
constexpr const char* STATE_FOLDER = "/state";
constexpr unsigned STATE_POLL_MS = 10;

void (*keep_when_left)() = nullptr;
bool leaving = false;

bool in_state_folder(const std::string& path) { return path.rfind(STATE_FOLDER, 0) == 0; }
}  // namespace

// The page's side, in packaging/web/library.js.
extern "C" {
void mw_state_load(const char* folder);
int mw_state_loaded();
void mw_state_take_newest(const char* path);
int mw_state_taken();
void mw_state_store(const char* path, int leaving);
void mw_show_problem(const char* message);
void mw_key_bound(int bound);
void mw_sound_held(int held);
}

// The state folder is filled from the browser's storage before the game reads it; each file the
// game writes there is copied to the storage at once: the game itself writes plain files.
void os_process_start() {
  mw_state_load(STATE_FOLDER);
  while (!mw_state_loaded()) emscripten_sleep(STATE_POLL_MS);
}

void os_arguments(int*, char***) {}

// Called by the page when it is hidden or left. Nothing may wait then: the page may be gone at the
// browser's next turn.
extern "C" EMSCRIPTEN_KEEPALIVE void mw_page_left() {
  if (keep_when_left == nullptr) return;
  leaving = true;
  keep_when_left();
  leaving = false;
}

void os_when_left(void (*keep_now)()) { keep_when_left = keep_now; }

// Each tab has its own copy of the folder, and another tab may have written since.
void os_take_newest(const std::string& path) {
  if (leaving || !in_state_folder(path)) return;
  mw_state_take_newest(path.c_str());
  while (!mw_state_taken()) emscripten_sleep(STATE_POLL_MS);
}

// Said on stderr, as elsewhere, and in the page, where a player looks.
void os_report_fatal(const char* message) {
  fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message);
  os_show_problem(message);
}

void os_show_problem(const char* message) { mw_show_problem(message); }

int64_t os_monotonic_ns() { return int64_t(emscripten_get_now() * NS_PER_MS); }

// The page has one thread, which must go back to the browser to let it show the frame and take
// the keys: the sleep hands control back (ASYNCIFY) for the whole milliseconds left, rounded up.
// A browser's timer may still end a little early, and one asked for less than 4 ms after others
// is held back to 4 ms, a frame's tenth: what is left then is waited out here.
void os_sleep_until(int64_t deadline_ns) {
  const int64_t left_ns = deadline_ns - os_monotonic_ns();
  if (left_ns <= 0) return;
  emscripten_sleep(unsigned((left_ns + int64_t(NS_PER_MS) - 1) / int64_t(NS_PER_MS)));
  while (os_monotonic_ns() < deadline_ns) {
  }
}

// The files are all in memory, where nothing blocks: only what a file is matters. A file to write
// is made when missing, and emptied only once it is known to be regular.
FILE* os_open_regular(const char* path, const char* mode) {
  const bool writing = mode[0] == 'w';
  struct stat st;
  if (stat(path, &st) != 0) return writing && errno == ENOENT ? fopen(path, mode) : nullptr;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return nullptr;
  }
  return fopen(path, mode);
}

bool os_real_path(const char* path, std::string* out) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return false;
  *out = resolved;
  return true;
}

std::string os_program_folder() { return "/"; }

// A page has no settings file a player could edit.
std::string os_config_dir() { return ""; }
std::string os_state_dir() { return STATE_FOLDER; }

// The text goes to a file beside the old one and is renamed over it; the browser's storage takes
// the new file at its next write-back. The page is the only writer of its files, so a new file
// may be looked for first.
bool os_rename_new(const std::string& from, const std::string& to) {
  struct stat there;
  if (lstat(to.c_str(), &there) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

bool os_write_file(const std::string& path, const std::string& text, bool replace) {
  struct stat there;
  if (!replace && stat(path.c_str(), &there) == 0) {
    errno = EEXIST;
    return false;
  }
  const std::string temporary = path + ".new";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = fclose(file) == 0 && ok;
  if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
    const int why = errno;
    remove(temporary.c_str());
    errno = why;
    return false;
  }
  if (in_state_folder(path)) mw_state_store(path.c_str(), leaving ? 1 : 0);
  return true;
}

// The frame goes to the canvas's 2D context, which every browser has, without WebGL.
bool os_gpu_device_present() { return false; }
RendererProbe os_renderer_probe_start() { return RendererProbe{-1, -1}; }
std::string os_renderer_probe_finish(RendererProbe) { return ""; }

void os_set_window_class(const char*) {}

namespace {
// Run as the browser hands SDL a key, before the page decides on the key's default: the page lets
// the browser have every key the game has not bound (reload, zoom, Tab, the address bar...).
int tell_page_of_key(void*, SDL_Event* e) {
  if (e->type == SDL_KEYDOWN || e->type == SDL_KEYUP)
    mw_key_bound(bindings_key_bound(e->key.keysym.sym, e->key.keysym.scancode) ? 1 : 0);
  return 0;
}
}  // namespace

std::string os_video_start() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_AddEventWatch(tell_page_of_key, nullptr);
    return "";
  }
  return std::string("the page gives no canvas to draw in: ") + SDL_GetError();
}

bool os_ctrl_letters_taken() { return true; }

void os_give_way() { emscripten_sleep(0); }

void os_sound_held(bool held) { mw_sound_held(held ? 1 : 0); }

// The page scales the canvas to the browser's window; the canvas itself stays the frame's size.
bool os_window_resizable() { return false; }

// The page switches full screen itself (its button and F11); the window stays the 640x480 frame.
bool os_fullscreen_by_system(SDL_Window*) { return false; }

bool os_alt_enter_switches_fullscreen() { return false; }

void os_on_session_end(SDL_Window*, void (*)()) {}
