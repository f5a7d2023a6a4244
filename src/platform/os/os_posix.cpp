// The operating-system interface on Linux and other POSIX systems, over X11 or Wayland.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/os/os.h"
#include "platform/program.h"
#include "platform/video/display_path.h"

// Not the platform's header, whose Window Xlib's would clash with.

namespace {
constexpr int64_t NS_PER_S = 1000000000;
constexpr size_t RENDERER_MAX = 256;
// Every hardware OpenGL on Linux draws through one of these; without them only software is left.
constexpr const char* GPU_DEVICES[] = {"/dev/dri", "/dev/nvidiactl"};
// An X server that resets when its last client leaves refuses connections for a moment.
constexpr uint32_t RECONNECT_PAUSE_MS = 500;

bool env_set(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The XDG base folder: the variable when it holds an absolute path, else the default under HOME.
std::string xdg_folder(const char* variable, const char* under_home) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return std::string(value) + "/" + PROGRAM_NAME;
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + under_home + "/" + PROGRAM_NAME;
}
}  // namespace

void os_process_start() {}

void os_arguments(int*, char***) {}

void os_report_fatal(const char* message) {
  fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message);
  os_show_problem(message);
}

// Started from the desktop's menu (GLib's launchers name the entry), stderr reaches no one the
// player sees: SDL's message box says it too. A terminal, or no display, keeps to stderr.
void os_show_problem(const char* message) {
  if (getenv("GIO_LAUNCHED_DESKTOP_FILE") == nullptr || isatty(STDERR_FILENO) ||
      (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr))
    return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marlo and Wren", message, nullptr);
}

int64_t os_monotonic_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * NS_PER_S + t.tv_nsec;
}

void os_sleep_until(int64_t deadline_ns) {
  timespec t{time_t(deadline_ns / NS_PER_S), long(deadline_ns % NS_PER_S)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

// A FIFO with no writer (or, to write, no reader) would block the open for ever, and a device
// may never end: the open does not wait, and only a regular file is kept (on which O_NONBLOCK
// changes nothing).
FILE* os_open_regular(const char* path, const char* mode) {
  const bool writing = mode[0] == 'w';
  const int fd =
      open(path, (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    const int why = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    close(fd);
    errno = why;
    return nullptr;
  }
  FILE* file = writing && ftruncate(fd, 0) != 0 ? nullptr : fdopen(fd, mode);
  if (file == nullptr) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return file;
}

bool os_real_path(const char* path, std::string* out) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return false;
  *out = resolved;
  return true;
}

std::string os_program_folder() {
  char* folder = SDL_GetBasePath();
  if (folder == nullptr) return "";
  std::string result = folder;
  SDL_free(folder);
  return result;
}

std::string os_config_dir() { return xdg_folder("XDG_CONFIG_HOME", "/.config"); }
std::string os_state_dir() { return xdg_folder("XDG_STATE_HOME", "/.local/state"); }

// The link, unlike a rename, fails where a file is there already, with no moment between the
// look and the move.
bool os_rename_new(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// The disk is the same for every copy of the game, and the game is left only through its loop
// (a signal ends it too).
void os_take_newest(const std::string&) {}
void os_when_left(void (*)()) {}

// A new file is linked in place of the temporary one, for the same reason.
bool os_write_file(const std::string& path, const std::string& text, bool replace) {
  std::string temporary = path + ".newXXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == text.size() && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok)
    ok = replace ? rename(temporary.c_str(), path.c_str()) == 0
                 : link(temporary.c_str(), path.c_str()) == 0;
  if (!ok || !replace) {
    const int why = errno;
    unlink(temporary.c_str());
    errno = why;
  }
  if (!ok) return false;
  // The file's new entry reaches the disk with its folder.
  const size_t slash = path.rfind('/');
  const int folder = open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool os_gpu_device_present() {
  for (const char* device : GPU_DEVICES)
    if (access(device, F_OK) == 0) return true;
  return false;
}

// Asked in a child process, so that this one never loads the OpenGL drivers (a software
// rasterizer alone maps some 50 MB) when it will not draw with them.
RendererProbe os_renderer_probe_start() {
  int fds[2];
  if (pipe(fds) != 0) return RendererProbe{-1, -1};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string name = display_renderer_name();
    ssize_t written = write(fds[1], name.data(), name.size());
    _exit(written == ssize_t(name.size()) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return RendererProbe{-1, -1};
  }
  return RendererProbe{pid, fds[0]};
}

std::string os_renderer_probe_finish(RendererProbe probe) {
  std::string name;
  if (probe.process < 0) return name;
  char buffer[RENDERER_MAX];
  ssize_t got;
  while ((got = read(probe.fd, buffer, sizeof buffer)) > 0 && name.size() < RENDERER_MAX)
    name.append(buffer, size_t(got));
  close(probe.fd);
  int status = 0;
  waitpid(probe.process, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? name : std::string();
}

// SDL's X11 driver takes the window class from here when it starts.
void os_set_window_class(const char* class_name) { setenv("SDL_VIDEO_X11_WMCLASS", class_name, 1); }

// Unless SDL_VIDEODRIVER says otherwise, only the drivers that can show the game here: SDL's last
// fallbacks show nothing, and its Wayland driver, where no desktop login made a runtime folder,
// prints a complaint of its own before ours.
std::string os_video_start() {
  std::string drivers;
  if (env_set("DISPLAY")) drivers += "x11,";
  if (env_set("WAYLAND_DISPLAY") || env_set("XDG_RUNTIME_DIR")) drivers += "wayland,";
  drivers += "kmsdrm";
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return "";
  if (env_set("DISPLAY")) {
    SDL_Delay(RECONNECT_PAUSE_MS);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return "";
  }
  const char* display = getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    return std::string("no display: DISPLAY is not set (") + SDL_GetError() + ")";
  return std::string("no X server answers at ") + display + ", the display that DISPLAY names";
}

bool os_ctrl_letters_taken() { return false; }
void os_give_way() {}
void os_sound_held(bool) {}

bool os_window_resizable() { return true; }

// On X11 a full-screen request waits for a window manager to carry it out, for a tenth of a second
// when there is none; a window that covers the desktop by itself needs no one. Other systems
// always carry it out.
bool os_fullscreen_by_system(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

bool os_alt_enter_switches_fullscreen() { return true; }

void os_on_session_end(SDL_Window*, void (*)()) {}
