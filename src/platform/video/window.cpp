// The one window: its creation, its place, the full-screen switch, and delivery to its window
// procedure.
#include "platform/video/window.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/volume.h"
#include "platform/files/files.h"
#include "platform/input/bindings.h"
#include "platform/input/messages.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/video/display_path.h"
#include "platform/video/screen.h"

struct Window {
  SDL_Window* sdl;  // null in scripted mode
  WindowProc proc;
  // As a window: where its frame is (the window manager's, where there is one) and the size of
  // its inside, both as the player left them; and whether it was maximized, that place then its
  // size to come back to.
  int32_t x, y, width, height;
  bool maximized;
  bool fullscreen;
  bool system_fullscreen;  // full screen is asked of the system, not only made by covering the
                           // desktop
};

namespace {
Window the_window;
Window last_window;  // the one closed last, for what is remembered of it
bool window_open = false;
bool video_started = false;
bool windowed_start = false;
WindowPlace start_place{WINDOW_CENTRED, WINDOW_CENTRED, 0, 0, false};
// What the window's place was before the last look changed it, if it did.
WindowPlace place_before{WINDOW_CENTRED, WINDOW_CENTRED, 0, 0, false};
bool taken_at_last_look = false;
int32_t start_scale = 0;
DisplayPath display_path = DISPLAY_PATH_SURFACE;

bool start_video(const char* class_name) {
  os_set_window_class(class_name);
  // The path decides the window's kind, so it is known before the window is made; the renderer's
  // name, where it must be asked, is asked while video starts.
  display_path = display_path_without_probe(getenv(DISPLAY_PATH_VARIABLE), os_gpu_device_present());
  RendererProbe probe =
      display_path == DISPLAY_PATH_ASK ? os_renderer_probe_start() : RendererProbe{-1, -1};
  const std::string no_video = os_video_start();
  video_started = no_video.empty();
  if (display_path == DISPLAY_PATH_ASK)
    display_path = display_path_for_renderer(os_renderer_probe_finish(probe).c_str());
  if (!video_started) {
    platform_set_error("%s", no_video.c_str());
    return false;
  }
  // Otherwise SDL would draw the window's surface through an OpenGL renderer of its own.
  if (display_path == DISPLAY_PATH_SURFACE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

// Whether a remembered corner is on one of the displays there are now (one may have gone).
bool on_a_display(int32_t x, int32_t y) {
  const SDL_Point corner{x, y};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) return true;
  }
  return false;
}

// The asked size as a window, no larger than the display holds: a scale is lowered by whole steps,
// a remembered size is cut to the display, and a remembered place off every display is left for
// the centre.
void fit_start_place(int width, int height) {
  SDL_Rect usable{0, 0, width, height};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (start_scale > 0) {
    int32_t scale = start_scale;
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    the_window.width = width * scale;
    the_window.height = height * scale;
  } else if (start_place.width > 0 && start_place.height > 0) {
    the_window.width = std::min(start_place.width, usable.w);
    the_window.height = std::min(start_place.height, usable.h);
    the_window.maximized = start_place.maximized;
    if (on_a_display(start_place.x, start_place.y)) {
      the_window.x = start_place.x;
      the_window.y = start_place.y;
    }
  }
  // Centred once and for all, so that the place is the same whichever way it is read back.
  SDL_Rect bounds{0, 0, width, height};
  SDL_GetDisplayBounds(0, &bounds);
  if (the_window.x == WINDOW_CENTRED || the_window.y == WINDOW_CENTRED) {
    the_window.x = bounds.x + (bounds.w - the_window.width) / 2;
    the_window.y = bounds.y + (bounds.h - the_window.height) / 2;
  }
}

// Puts the window's frame at its place as a window. SDL places the inside, but a window manager
// puts the frame where a new window asks to be, and where one just out of full screen does while
// SDL knows no frame yet: asked for the inside's place, the frame goes there, and the window
// creeps by the frame's width at every start.
void place_frame(SDL_Window* w) {
  int top = 0, left = 0;
  SDL_GetWindowBordersSize(w, &top, &left, nullptr, nullptr);
  SDL_SetWindowPosition(w, the_window.x + left, the_window.y + top);
}

// In its final place and size: the window's own, else borderless over the whole display. It is
// resizable in both: SDL lets no window become resizable while it is full screen, and one left
// unresizable there tells the window manager that its one size is 640x480 from then on.
SDL_Window* create_sdl_window(const char* title, int width, int height, Uint32 flags) {
  if (os_window_resizable()) flags |= SDL_WINDOW_RESIZABLE;
  if (windowed_start)
    return SDL_CreateWindow(title, the_window.x, the_window.y, the_window.width, the_window.height,
                            flags | (the_window.maximized ? SDL_WINDOW_MAXIMIZED : 0));
  SDL_Rect bounds{0, 0, width, height};
  SDL_GetDisplayBounds(0, &bounds);
  return SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h,
                          flags | SDL_WINDOW_BORDERLESS);
}

void destroy_window() {
  if (!window_open) return;
  screen_close();
  if (the_window.sdl) SDL_DestroyWindow(the_window.sdl);
  last_window = the_window;
  the_window = Window{};
  window_open = false;
}
}  // namespace

void window_reset() {
  destroy_window();
  last_window = Window{};
  windowed_start = false;
  start_place = WindowPlace{WINDOW_CENTRED, WINDOW_CENTRED, 0, 0};
  start_scale = 0;
  if (video_started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
  }
}

namespace {
// The window as one look at it finds it: its frame's place and its inside's size, and whether it
// is maximized; false when it is not a window now.
bool look_at_window(WindowPlace* seen) {
  SDL_Window* w = window_sdl();
  const Uint32 flags = w ? SDL_GetWindowFlags(w) : 0;
  if (w == nullptr || the_window.fullscreen ||
      (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0)
    return false;
  int x = 0, y = 0, top = 0, left = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowBordersSize(w, &top, &left, nullptr, nullptr);
  *seen = WindowPlace{x - left, y - top, 0, 0, (flags & SDL_WINDOW_MAXIMIZED) != 0};
  SDL_GetWindowSize(w, &seen->width, &seen->height);
  return true;
}

// A maximized window keeps the place it came from, to go back to.
void keep_place(const WindowPlace& seen) {
  the_window.maximized = seen.maximized;
  if (seen.maximized) return;
  the_window.x = seen.x;
  the_window.y = seen.y;
  the_window.width = seen.width;
  the_window.height = seen.height;
}
}  // namespace

// A window manager that maximizes a window may give it its maximized size a look before it says
// that the window is maximized: what that look took is undone.
void window_remember_place() {
  WindowPlace seen;
  if (!look_at_window(&seen)) return;
  const WindowPlace before = platform_window_place();
  if (seen.maximized && !before.maximized && taken_at_last_look && seen.width == before.width &&
      seen.height == before.height)
    keep_place(place_before);
  taken_at_last_look =
      !seen.maximized && (seen.x != before.x || seen.y != before.y || seen.width != before.width ||
                          seen.height != before.height);
  if (taken_at_last_look) place_before = before;
  keep_place(seen);
}

void platform_set_windowed_start(bool windowed) { windowed_start = windowed; }

void platform_set_window_place(const WindowPlace& place, int32_t scale) {
  start_place = place;
  start_scale = scale;
}

bool platform_window_fullscreen() {
  return window_open ? the_window.fullscreen : last_window.fullscreen;
}

WindowPlace platform_window_place() {
  const Window& w = window_open ? the_window : last_window;
  return WindowPlace{w.x, w.y, w.width, w.height, w.maximized};
}

Window* platform_create_window(const char* class_name, const char* title, int width, int height,
                               WindowProc proc) {
  if (window_open) {
    platform_set_error("the window is already open");
    return nullptr;
  }
  the_window = Window{.sdl = nullptr,
                      .proc = proc,
                      .x = WINDOW_CENTRED,
                      .y = WINDOW_CENTRED,
                      .width = width,
                      .height = height,
                      .maximized = false,
                      .fullscreen = !windowed_start,
                      .system_fullscreen = false};
  taken_at_last_look = false;
  if (platform_mode() == PLATFORM_REAL) {
    if (!video_started && !start_video(class_name)) return nullptr;
    fit_start_place(width, height);
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Made once, hidden, in its final kind, place and size, and shown only when it is all set: a
    // window made again later would lose what was sent to the first (a close request, say).
    Uint32 flags =
        SDL_WINDOW_HIDDEN | (display_path == DISPLAY_PATH_OPENGL ? SDL_WINDOW_OPENGL : 0);
    the_window.sdl = create_sdl_window(title, width, height, flags);
    // OpenGL asked for (by MW_DISPLAY_PATH, say) where the X server has no GLX: the other path
    // shows the same pixels.
    if (the_window.sdl == nullptr && display_path == DISPLAY_PATH_OPENGL) {
      fprintf(stderr, "%s: no OpenGL window here (%s); drawing without OpenGL\n", PROGRAM_NAME,
              SDL_GetError());
      display_path = DISPLAY_PATH_SURFACE;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      the_window.sdl = create_sdl_window(title, width, height, SDL_WINDOW_HIDDEN);
    }
    if (the_window.sdl == nullptr) {
      platform_set_error("cannot create the window: %s", SDL_GetError());
      the_window = Window{};
      return nullptr;
    }
    the_window.system_fullscreen = os_fullscreen_by_system(the_window.sdl);
    // While the window is hidden this only marks it for the window manager, without a wait.
    if (!windowed_start && the_window.system_fullscreen)
      SDL_SetWindowFullscreen(the_window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(the_window.sdl);
    // Where the system made the window with its inside at the frame's place (Windows does), the
    // frame goes there now; under X the frame is not known yet, and is where it was asked.
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(the_window.sdl, &top, &left, nullptr, nullptr);
    if (windowed_start && !the_window.maximized && (top != 0 || left != 0))
      place_frame(the_window.sdl);
  }
  window_open = true;
  if (proc) proc(WM_CREATE, 0, 0);
  return &the_window;
}

bool platform_window_exists() { return window_open; }

bool platform_set_window_icon(const char* game_name) {
  SDL_Window* w = window_sdl();
  if (w == nullptr) return true;
  char shown[4096];
  platform_disk_name(game_name, shown, sizeof shown);
  // Read as every game file is, so that nothing in its place can hold the start up.
  FILE* file = platform_fopen(game_name, "rb");
  if (file == nullptr) {
    platform_set_error("cannot read the window's icon %s: %s", shown, strerror(errno));
    return false;
  }
  std::vector<char> bytes;
  char block[4096];
  for (size_t got; (got = fread(block, 1, sizeof block, file)) > 0;)
    bytes.insert(bytes.end(), block, block + got);
  fclose(file);
  SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if (icon == nullptr) {
    platform_set_error("cannot read the window's icon %s: %s", shown, SDL_GetError());
    return false;
  }
  SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
  SDL_SetWindowIcon(w, icon);
  SDL_FreeSurface(icon);
  return true;
}

void platform_on_session_end(void (*on_end)()) {
  if (window_open) os_on_session_end(the_window.sdl, on_end);
}

SDL_Window* window_sdl() { return window_open ? the_window.sdl : nullptr; }

// Without a window manager nobody honours a full-screen request, so the window also covers the
// desktop by itself: borderless, at the display's bounds.
void window_set_fullscreen(bool fullscreen) {
  // As the window is now, which may be newer than the last look at it (a size in the same look
  // as the key).
  WindowPlace seen;
  if (fullscreen && look_at_window(&seen)) keep_place(seen);
  the_window.fullscreen = fullscreen;
  screen_show_all();
  SDL_Window* w = window_sdl();
  if (w == nullptr) return;
  if (fullscreen) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &bounds) == 0) {
      SDL_SetWindowBordered(w, SDL_FALSE);
      SDL_SetWindowPosition(w, bounds.x, bounds.y);
      SDL_SetWindowSize(w, bounds.w, bounds.h);
    }
    if (the_window.system_fullscreen) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    // A maximized one gets its own place first, to go back to when it is no longer maximized.
    if (the_window.maximized) SDL_RestoreWindow(w);
    SDL_SetWindowSize(w, the_window.width, the_window.height);
    place_frame(w);
    if (the_window.maximized) SDL_MaximizeWindow(w);
  }
}

void window_toggle_fullscreen() { window_set_fullscreen(!the_window.fullscreen); }

void window_layer_action(int action) {
  if (action == ACTION_FULLSCREEN) window_toggle_fullscreen();
  if (action == ACTION_MUTE) platform_set_muted(!platform_muted());
  if (action == ACTION_QUIETER) volumes_step(-VOLUME_STEP);
  if (action == ACTION_LOUDER) volumes_step(VOLUME_STEP);
}
DisplayPath window_display_path() { return display_path; }

// Messages for a window that no longer exists are dropped, as the system drops them.
int32_t platform_dispatch_message(const Message& m) {
  if (!window_open || the_window.proc == nullptr) return 0;
  return the_window.proc(m.message, m.wparam, m.lparam);
}

int32_t platform_default_window_proc(uint32_t message, uint32_t, int32_t) {
  if (message == WM_CLOSE && window_open) {
    WindowProc proc = the_window.proc;
    if (proc) proc(WM_DESTROY, 0, 0);
    destroy_window();
  }
  return 0;
}

void platform_show_cursor(bool shown) {
  if (video_started) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
