/*
 * Runs a virtual X server and a window manager as child processes for tests, and looks at and acts
 * on what appears on its screen. xvfb_start puts the server's number in DISPLAY, through which
 * programs started later, screenshots and new Xlib connections find it, so it comes before them.
 * Pictures from the screen and from BMP files are both reduced to 16-bit pixels, so that they can
 * be compared exactly. The x_watch functions share one Xlib connection held in XWatch, and one
 * error flag that a process-wide handler sets.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// Collects only the command's standard output, byte for byte, so binary data with zero bytes
// survives. The exit status is dropped: a command that fails and one that prints nothing both give
// an empty string.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

bool program_on_path(const char* name) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  // With PATH "/usr/bin:/bin" (13 characters) the entries start at 0 and 9; start then becomes 14,
  // past the size, and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Xvfb picks a free display number itself and writes it with a newline to the pipe, which also
// tells that it is ready. If no number comes, *server still holds the child's pid, so the caller
// can hand it to process_stop.
bool xvfb_start(int width, int height, XvfbRoot root, std::chrono::milliseconds patience,
                pid_t* server, std::string* error, XvfbGlx glx) {
  int fds[2];
  if (pipe(fds) != 0) {
    *error = std::string("no pipe for Xvfb's display number: ") + strerror(errno);
    return false;
  }
  // Made before fork: the child only closes, execs and exits.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -noreset: a server that resets when its last client leaves drops clients that connect
  // meanwhile, which a loaded machine makes likely.
  std::vector<const char*> args{"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                screen.c_str(), "-nolisten",  "tcp",      "-noreset"};
  if (root == XVFB_BLACK_ROOT) args.push_back("-br");
  if (glx == XVFB_WITHOUT_GLX) args.insert(args.end(), {"-extension", "GLX"});
  args.push_back(nullptr);
  *server = fork();
  if (*server < 0) {
    *error = std::string("cannot fork for Xvfb: ") + strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (*server == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test or benchmark that dies takes its server with it
    close(fds[0]);
    execvp("Xvfb", const_cast<char* const*>(args.data()));
    // _exit skips the exit handlers and static destructors copied from the parent, which must run
    // in the parent alone.
    _exit(127);
  }
  // The parent gives up its own write end; otherwise a server that dies early would never bring
  // end of file, and the read below would wait out the whole patience.
  close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  char c;
  // The patience applies to each wait for a byte, not to the whole number.
  while (poll(&pfd, 1, int(patience.count())) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty()) {
    *error = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return true;
}

// Openbox runs the startup command once it is up, and the file this touches is the sign polled for
// below. After a timeout *wm keeps the pid for process_stop.
bool window_manager_start(std::chrono::milliseconds patience, pid_t* wm, std::string* error) {
  const char* state_home = getenv("XDG_STATE_HOME");
  if (state_home == nullptr) {
    *error = "no private home for the window manager's files";
    return false;
  }
  // Beside the private state folder: openbox keeps a log in its cache folder.
  const std::string home = std::string(state_home) + "/..";
  const std::string ready = home + "/window-manager-ready";
  const std::string started = "touch " + ready;
  // A file left from an earlier start would pass for this one's sign.
  unlink(ready.c_str());
  *wm = fork();
  if (*wm < 0) {
    *error = std::string("cannot fork for openbox: ") + strerror(errno);
    return false;
  }
  if (*wm == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", "--startup", started.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  for (auto deadline = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < deadline;) {
    if (access(ready.c_str(), F_OK) == 0) return true;
    // This call also reaps the child, so the pid is set to -1 and process_stop will not signal a
    // number that may belong to another process by then.
    if (waitpid(*wm, nullptr, WNOHANG) == *wm) {
      *wm = -1;
      *error = "openbox ended at its start";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *error = "openbox did not finish starting";
  return false;
}

// Zero and negative pids are turned away because kill would take them for whole groups of
// processes. It waits without limit for the child to end, so the signal must be one that ends it;
// a second call does nothing.
void process_stop(pid_t* pid, int signal) {
  if (*pid <= 0) return;
  kill(*pid, signal);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

bool screenshot_take(Screenshot* shot) {
  std::string ppm = run("import -silent -window root -depth 8 ppm:- 2>/dev/null");
  int max = 0, consumed = 0;
  // %n stores how much of the header was read but is not counted in the result, hence 3 for four
  // targets.
  if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &shot->width, &shot->height, &max, &consumed) != 3 ||
      max != 255)
    return false;
  size_t size = size_t(shot->width) * shot->height * 3;
  // One whitespace byte stands between the header and the pixels. A 640 by 480 picture needs
  // 921600 bytes after it.
  if (ppm.size() < size_t(consumed) + 1 + size) return false;
  shot->rgb.assign(ppm.end() - long(size), ppm.end());
  return true;
}

// An empty result means that the check passed. Otherwise the last complaint is returned, and a
// later screenshot that fails does not replace it.
std::string screenshot_wait(std::chrono::milliseconds patience,
                            const std::function<void()>& before_each,
                            const std::function<std::string(const Screenshot&)>& check) {
  std::string complaint = "no screenshot of the screen";
  for (auto deadline = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < deadline;) {
    before_each();
    Screenshot shot;
    if (screenshot_take(&shot)) {
      complaint = check(shot);
      if (complaint.empty()) return complaint;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return complaint;
}

std::string cursor_visible_pixels() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return "no X display to ask for the cursor";
  std::string complaint;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    complaint = "the X server gives no cursor image";
  } else {
    int shown = 0;
    // Each pixel is ARGB, so the top byte is its opacity; zero is fully transparent.
    for (int i = 0; i < image->width * image->height; ++i) shown += (image->pixels[i] >> 24) != 0;
    if (shown > 0) complaint = "the cursor shows " + std::to_string(shown) + " pixels";
    XFree(image);
  }
  XCloseDisplay(display);
  return complaint;
}

// Keeps the top 5, 6 and 5 bits: (255, 128, 0) gives 31 << 11 | 32 << 5 = 0xFC00.
uint16_t pack_565(uint8_t r, uint8_t g, uint8_t b) {
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Takes only 24-bit files, and returns the image unfilled for others or for one shorter than its
// header claims.
Image read_bmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image image;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return image;
  auto u32 = [&](size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  const uint32_t offset = u32(10);
  const int w = int32_t(u32(18)), h = int32_t(u32(22));
  const int rows = h < 0 ? -h : h;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
  const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
  if (w <= 0 || offset + stride * rows > b.size()) return image;
  image.width = w;
  image.height = rows;
  image.pixels.resize(size_t(w) * rows);
  for (int y = 0; y < rows; ++y) {
    // A positive height means that the bottom row comes first in the file, a negative one the top
    // row.
    const uint8_t* row = &b[offset + stride * (h < 0 ? y : rows - 1 - y)];
    for (int x = 0; x < w; ++x)
      image.pixels[size_t(y) * w + x] = pack_565(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return image;
}

Image frame_of(const Screenshot& shot, int left, int top, int scale) {
  constexpr int FRAME_W = 640, FRAME_H = 480;
  Image frame;
  if (left < 0 || top < 0 || left + FRAME_W * scale > shot.width ||
      top + FRAME_H * scale > shot.height)
    return frame;
  frame.width = FRAME_W;
  frame.height = FRAME_H;
  frame.pixels.resize(size_t(FRAME_W) * FRAME_H);
  for (int y = 0; y < FRAME_H; ++y) {
    for (int x = 0; x < FRAME_W; ++x) {
      // Samples near the middle of each scaled pixel, away from its borders: at scale 3, column 10
      // is read at left + 31.
      const uint8_t* p = shot.at(left + x * scale + scale / 2, top + y * scale + scale / 2);
      frame.pixels[size_t(y) * FRAME_W + x] = pack_565(p[0], p[1], p[2]);
    }
  }
  return frame;
}

// The rectangle must not be empty, since its area is the divisor.
double backdrop_share(const Image& shot, const Image& picture, int left, int top, int w, int h) {
  int same = 0;
  for (int y = top; y < top + h; ++y) {
    for (int x = left; x < left + w; ++x) same += shot.at(x, y) == picture.at(x, y);
  }
  return double(same) / (w * h);
}

struct XWatch {
  Display* display;
};

namespace {
// Xlib's own handler ends the process on any error, such as a window that is gone already.
bool x_request_failed = false;
// Errors arrive some time after the request, so a sender clears the flag, sends, calls XSync to
// collect any error, and only then reads it.
int note_x_error(Display*, XErrorEvent*) {
  x_request_failed = true;
  return 0;
}
}  // namespace

XWatch* x_watch_open() {
  XSetErrorHandler(note_x_error);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Once this returns the server has the selection, so a window mapped by a program started
  // afterwards is not missed.
  XSync(display, False);
  return new XWatch{display};
}

void x_watch_close(XWatch* watch) {
  if (!watch) return;
  XCloseDisplay(watch->display);
  delete watch;
}

unsigned long x_watch_mapped_window(XWatch* watch, std::chrono::milliseconds patience) {
  const int fd = ConnectionNumber(watch->display);
  for (auto deadline = std::chrono::steady_clock::now() + patience;;) {
    // Xlib may already have read events into its own queue, where poll on the socket cannot see
    // them, so the queue is emptied before each wait. Later events stay queued for the next call.
    while (XPending(watch->display)) {
      XEvent e;
      XNextEvent(watch->display, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(watch->display))
        return e.xmap.window;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    pollfd pfd{fd, POLLIN, 0};
    poll(&pfd, 1, int(left.count()));
  }
}

// Asks as a window's close button does, leaving the program to shut down itself. False also when
// the window no longer exists.
bool x_watch_send_close(XWatch* watch, unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(watch->display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(watch->display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  x_request_failed = false;
  bool sent = XSendEvent(watch->display, window, False, NoEventMask, &e) != 0;
  XSync(watch->display, False);
  return sent && !x_request_failed;
}

// The request goes to the root window, where the window manager listens. True means only that it
// was sent, not that the window has changed yet.
bool x_watch_maximize(XWatch* watch, unsigned long window, bool maximized) {
  Display* d = watch->display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = maximized ? 1 : 0;  // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
  e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 1;  // from an application
  x_request_failed = false;
  bool sent = XSendEvent(d, DefaultRootWindow(d), False,
                         SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
  XSync(d, False);
  return sent && !x_request_failed;
}

// Blocks until the server reports the cover exposed. Its mapping is also reported to the root
// window, so x_watch_mapped_window can return it.
unsigned long x_watch_map_cover(XWatch* watch, int x, int y, int width, int height,
                                unsigned long colour) {
  Display* d = watch->display;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = colour;
  attributes.override_redirect = True;  // no window manager moves or frames it
  Window cover = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWOverrideRedirect, &attributes);
  XSelectInput(d, cover, ExposureMask);
  XMapRaised(d, cover);
  XSync(d, False);
  XEvent e;
  XWindowEvent(d, cover, ExposureMask, &e);  // mapped and painted its background
  return cover;
}

void x_watch_remove_cover(XWatch* watch, unsigned long window) {
  XDestroyWindow(watch->display, window);
  XSync(watch->display, False);
}

// Reads just the middle row and counts any colour but black, so it tells something only over a
// black root.
bool x_watch_screen_shows_something(XWatch* watch) {
  Display* d = watch->display;
  const int screen = DefaultScreen(d);
  const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
  XImage* row = XGetImage(d, DefaultRootWindow(d), 0, h / 2, unsigned(w), 1, AllPlanes, ZPixmap);
  if (!row) return false;
  bool something = false;
  for (int x = 0; x < w && !something; ++x) something = (XGetPixel(row, x, 0) & 0xFFFFFF) != 0;
  XDestroyImage(row);
  return something;
}

std::vector<std::string> game_leak_check_settings() {
  return {"LSAN_OPTIONS=" MW_LSAN_OPTIONS, "LD_PRELOAD=" MW_KEEP_LIBRARIES_LOADED};
}

void set_game_leak_check() {
  for (const std::string& setting : game_leak_check_settings()) {
    // Splits at the first equals sign only, as the options in the value contain more of them. The
    // settings act on programs started afterwards: they are read when a process starts.
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}
