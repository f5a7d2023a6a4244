// Helpers for tests that drive an X server (Xvfb, bare or with a window manager): start and stop
// it, run the X tools, read the screen back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the shell command writes on its standard output; empty when it cannot be started.
std::string run(const std::string& command);

// Whether an executable of this name sits in one of PATH's folders.
bool program_on_path(const char* name);

// What the screen shows where no window is.
enum XvfbRoot { XVFB_PATTERN_ROOT, XVFB_BLACK_ROOT };
// Whether the server offers OpenGL (its GLX extension), as X servers usually do.
enum XvfbGlx { XVFB_WITH_GLX, XVFB_WITHOUT_GLX };

// Starts Xvfb with one width x height x 24 screen on a display number it picks itself, waits up to
// patience for that number, and points DISPLAY and SDL (SDL_VIDEODRIVER=x11) at it. On failure
// returns false with the reason in *error; *server is the started process, if any, still to be
// stopped.
bool xvfb_start(int width, int height, XvfbRoot root, std::chrono::milliseconds patience,
                pid_t* server, std::string* error, XvfbGlx glx = XVFB_WITH_GLX);

// Starts openbox on the X server of DISPLAY and waits up to patience for it to have taken the
// screen (its own start-up command run). Its files go in the test's private home. On failure
// returns false with the reason in *error; *wm is the started process, if any, still to be
// stopped.
bool window_manager_start(std::chrono::milliseconds patience, pid_t* wm, std::string* error);

// Sends the signal to a child process and reaps it; -1 in *pid afterwards. Nothing when *pid is
// not a process.
void process_stop(pid_t* pid, int signal);

// The screen, 8 bits a channel, rows top to bottom.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// The root window as a binary PPM, through ImageMagick's import; false when none came whole.
bool screenshot_take(Screenshot* shot);

// Takes screenshots, calling before_each first, until check finds nothing wrong or patience ends;
// returns the last complaint, empty on success.
std::string screenshot_wait(std::chrono::milliseconds patience,
                            const std::function<void()>& before_each,
                            const std::function<std::string(const Screenshot&)>& check);

// What the X server's cursor shows where the pointer is now: empty when it shows nothing (every
// pixel of its image fully transparent), else what is wrong.
std::string cursor_visible_pixels();

// A colour as the game holds it, 5.6.5.
uint16_t pack_565(uint8_t r, uint8_t g, uint8_t b);

// Pictures as the game holds them, 5.6.5, so that colours compare exactly.
struct Image {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A 24-bit uncompressed BMP, as the asset generator writes them; empty when it is not one.
Image read_bmp(const std::string& path);

// The game's 640x480 frame as the screen shows it with its top left corner at (left, top), each
// frame pixel a scale x scale block: one sample from the middle of each block. Empty when the
// frame does not fit on the screen.
Image frame_of(const Screenshot& shot, int left, int top, int scale);

// Share of the rectangle's pixels that are the same in both pictures.
double backdrop_share(const Image& shot, const Image& picture, int left, int top, int w, int h);

// A connection of the caller's own to the X server of DISPLAY, through Xlib, for what the X tools
// are too slow for: seeing a window the moment it is mapped, and the screen many times a second.
struct XWatch;
// Null when no server answers. It watches the root window for windows being mapped.
XWatch* x_watch_open();
void x_watch_close(XWatch* watch);
// Waits up to patience for a top-level window to be mapped; its id, or 0 when none was.
unsigned long x_watch_mapped_window(XWatch* watch, std::chrono::milliseconds patience);
// Sends the window manager's close request (WM_DELETE_WINDOW) to the window; false when it is
// gone.
bool x_watch_send_close(XWatch* watch, unsigned long window);
// Asks the window manager to maximize the window, or to give it back its size (the message a
// title bar's button sends); false when it cannot be sent.
bool x_watch_maximize(XWatch* watch, unsigned long window, bool maximized);
// Maps a window of one colour (0xRRGGBB) over everything at (x, y), and waits until the server
// has shown it; its id. x_watch_remove_cover takes it away again.
unsigned long x_watch_map_cover(XWatch* watch, int x, int y, int width, int height,
                                unsigned long colour);
void x_watch_remove_cover(XWatch* watch, unsigned long window);
// Whether the root window shows anything but black along its middle row.
bool x_watch_screen_shows_something(XWatch* watch);

// The settings, each NAME=value, under which a test starts the real game of the sanitizer build:
// the leak check stays on for the game's own code, the leaks of the libraries SDL loads for a
// real display (tests/lsan.supp) are left out, and no library is unloaded before the check.
std::vector<std::string> game_leak_check_settings();
// Puts them in the environment, in a child process about to start the game.
void set_game_leak_check();
