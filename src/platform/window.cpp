// The one window: its creation, the full-screen switch, delivery to its window procedure, and the
// translation of SDL's events into its messages.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/internal.h"
#include "platform/surface.h"

struct Window {
  SDL_Window* sdl;  // null in scripted mode
  WindowProc proc;
  int32_t width, height;
  bool fullscreen;
  bool system_fullscreen;  // full screen is asked of the system, not only made by covering the
                           // desktop
};

namespace {
Window the_window;
bool window_open = false;
bool video_started = false;
bool windowed_start = false;
DisplayPath display_path = DISPLAY_PATH_SURFACE;

bool start_video(const char* class_name) {
  // SDL's X11 driver takes the window class from here when it starts.
  setenv("SDL_VIDEO_X11_WMCLASS", class_name, 1);
  // The path decides the window's kind, so it is known before the window is made; the renderer's
  // name, where it must be asked, is asked while video starts.
  display_path =
      display_path_without_probe(getenv(DISPLAY_PATH_VARIABLE), display_gpu_device_present());
  RendererProbe probe =
      display_path == DISPLAY_PATH_ASK ? display_probe_start() : RendererProbe{-1, -1};
  video_started = video_start();
  if (display_path == DISPLAY_PATH_ASK)
    display_path = display_path_for_renderer(display_probe_finish(probe).c_str());
  if (!video_started) return false;
  // Otherwise SDL would draw the window's surface through an OpenGL renderer of its own.
  if (display_path == DISPLAY_PATH_SURFACE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

void translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the window's close button or the window manager's close
      queue_push(WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN: {
      int32_t vk = keys_press(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk == 0) break;
      if (vk == VK_F11 && !e.key.repeat) window_toggle_fullscreen();
      queue_push(WM_KEYDOWN, static_cast<uint32_t>(vk), key_message_lparam(e.key.repeat, false));
      break;
    }
    case SDL_KEYUP: {
      int32_t vk = keys_release(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk != 0) queue_push(WM_KEYUP, static_cast<uint32_t>(vk), key_message_lparam(true, true));
      break;
    }
    case SDL_WINDOWEVENT:  // SDL's X11 driver already drops a focus-out undone at once
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue_push(WM_KILLFOCUS, 0, 0);
      // What the window showed is gone, or no longer where it was.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        screen_show_all();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: screen_show_all(); break;
    default: controller_event(e); break;
  }
}

// In its final place and size: centred for a window, else borderless over the whole display.
SDL_Window* create_sdl_window(const char* title, int width, int height, Uint32 flags) {
  if (windowed_start)
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            flags);
  SDL_Rect bounds{0, 0, width, height};
  SDL_GetDisplayBounds(0, &bounds);
  return SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h,
                          flags | SDL_WINDOW_BORDERLESS);
}

void destroy_window() {
  if (!window_open) return;
  screen_close();
  if (the_window.sdl) SDL_DestroyWindow(the_window.sdl);
  the_window = Window{};
  window_open = false;
}
}  // namespace

void window_reset() {
  destroy_window();
  windowed_start = false;
  if (video_started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
  }
}

void platform_set_windowed_start(bool windowed) { windowed_start = windowed; }

Window* platform_create_window(const char* class_name, const char* title, int width, int height,
                               WindowProc proc) {
  if (window_open) {
    platform_set_error("the window is already open");
    return nullptr;
  }
  the_window = Window{nullptr, proc, width, height, !windowed_start, false};
  if (platform_mode() == PLATFORM_REAL) {
    if (!video_started && !start_video(class_name)) return nullptr;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Made once, hidden, in its final kind, place and size, and shown only when it is all set: a
    // window made again later would lose what was sent to the first (a close request, say).
    Uint32 flags =
        SDL_WINDOW_HIDDEN | (display_path == DISPLAY_PATH_OPENGL ? SDL_WINDOW_OPENGL : 0);
    the_window.sdl = create_sdl_window(title, width, height, flags);
    // OpenGL asked for (by MW_DISPLAY_PATH, say) where the X server has no GLX: the other path
    // shows the same pixels.
    if (the_window.sdl == nullptr && display_path == DISPLAY_PATH_OPENGL) {
      fprintf(stderr, "marlo-and-wren: no OpenGL window here (%s); drawing without OpenGL\n",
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
    the_window.system_fullscreen = window_fullscreen_by_system(the_window.sdl);
    // While the window is hidden this only marks it for the window manager, without a wait.
    if (!windowed_start && the_window.system_fullscreen)
      SDL_SetWindowFullscreen(the_window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(the_window.sdl);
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

SDL_Window* window_sdl() { return window_open ? the_window.sdl : nullptr; }

// Without a window manager nobody honours a full-screen request, so the window also covers the
// desktop by itself: borderless, at the display's bounds.
void window_set_fullscreen(bool fullscreen) {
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
    SDL_SetWindowSize(w, the_window.width, the_window.height);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void window_toggle_fullscreen() { window_set_fullscreen(!the_window.fullscreen); }
DisplayPath window_display_path() { return display_path; }

void window_poll_events() {
  if (window_sdl() == nullptr) return;
  // A signal to end closes the window, as the system's session end would.
  if (signals_take()) queue_push(WM_CLOSE, 0, 0);
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
}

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
