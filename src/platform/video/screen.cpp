// The screen: the frame is shown letterboxed by the scale rule (scale.cpp), with nearest-neighbour
// scaling, by one of two paths. Where a GPU draws, its changed rows are uploaded to a streaming
// texture drawn by SDL's renderer at the display's refresh; elsewhere its changed parts are
// converted to the window's format and scaled straight into the window's own surface, and only they
// are handed to the window system. In scripted mode only the presents are counted.
#include "platform/video/screen.h"

#include <cstring>
#include <vector>

#include "platform/demo/demo.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/video/changed_parts.h"
#include "platform/video/display_path.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"

namespace {
constexpr int32_t SCREEN_BITS = 16;  // 5.6.5

bool screen_is_open = false;
int32_t frame_width = 0, frame_height = 0;
// The OpenGL path.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Uint32 texture_format = SDL_PIXELFORMAT_RGB565;
ShownFrame shown{};          // both paths: what the window shows
std::vector<SDL_Rect> sent;  // what the last present handed over
bool show_all = false;       // the next present sends the whole frame
// Where the frames presented since the last one that reached the window may differ from it.
std::vector<Rect> may_differ;
const Surface* may_differ_of = nullptr;
// Past this many rectangles kept (presents that did not reach the window) the whole is looked at.
constexpr size_t MAX_MAY_DIFFER = 256;

// What the presents since the last shown frame changed; the next one looks only there.
void note_changes(const Surface* s) {
  if (s != may_differ_of) {
    may_differ.clear();
    may_differ_of = s;
    may_differ.push_back(Rect{0, 0, s->width, s->height});
  }
  surface_end_frame(s, &may_differ);
  if (may_differ.size() > MAX_MAY_DIFFER) may_differ = {Rect{0, 0, s->width, s->height}};
}

// SDL's software renderer scales quickly only between surfaces of one format, so there the frame
// is converted to the window's format as it is uploaded; a GPU takes 5.6.5 as it is.
Uint32 format_for(SDL_Renderer* r, SDL_Window* w) {
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  Uint32 window_format = SDL_GetWindowPixelFormat(w);
  return software && window_format != SDL_PIXELFORMAT_UNKNOWN ? window_format
                                                              : Uint32(SDL_PIXELFORMAT_RGB565);
}

// Uploads the frame's rows within r.
bool upload(const Surface* s, const Rect& r) {
  const SDL_Rect rows{0, r.top, s->width, r.bottom - r.top};
  const auto* from = reinterpret_cast<const uint8_t*>(s->pixels) + int64_t(r.top) * s->pitch;
  if (texture_format == SDL_PIXELFORMAT_RGB565)
    return SDL_UpdateTexture(texture, &rows, from, s->pitch) == 0;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &rows, &pixels, &pitch) != 0) return false;
  bool ok = SDL_ConvertPixels(rows.w, rows.h, SDL_PIXELFORMAT_RGB565, from, s->pitch,
                              texture_format, pixels, pitch) == 0;
  SDL_UnlockTexture(texture);
  return ok;
}

bool open_renderer(SDL_Window* w) {
  renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(w, -1, 0);
  if (renderer == nullptr) {
    platform_set_error("cannot draw in the window: %s", SDL_GetError());
    return false;
  }
  texture_format = format_for(renderer, w);
  texture = SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING, frame_width,
                              frame_height);
  if (texture == nullptr) {
    platform_set_error("cannot make the screen texture: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  return true;
}

// Only the changed rows reach the texture; the present is whole, and skipped when nothing changed
// and nothing asks for the whole frame again.
bool present_rendered(const Surface* s) {
  sent.clear();
  std::vector<Rect> bands;
  if (show_all) shown_forget(&shown);
  shown_changed_rows(&shown, s, may_differ, &bands);
  may_differ.clear();
  for (const Rect& band : bands) {
    if (!upload(s, band)) {
      shown_forget(&shown);
      return false;
    }
  }
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
  const SDL_Rect place = screen_place(w, h, frame_width, frame_height);
  const bool moved = place.x != shown.place.x || place.y != shown.place.y ||
                     place.w != shown.place.w || place.h != shown.place.h;
  if (bands.empty() && !show_all && !moved) return true;
  shown.place = place;
  show_all = false;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &place);
  SDL_RenderPresent(renderer);
  sent.push_back(SDL_Rect{0, 0, w, h});
  return true;
}

bool present_surface(const Surface* s) {
  SDL_Window* w = window_sdl();
  SDL_Surface* to = SDL_GetWindowSurface(w);  // made anew by SDL after the window's size changes
  if (to == nullptr) {
    show_all = true;
    return false;
  }
  const bool drawn =
      shown_draw(&shown, s, to, screen_place(to->w, to->h, frame_width, frame_height), !show_all,
                 may_differ, &sent);
  may_differ.clear();
  if (!drawn) return false;
  show_all = false;
  if (sent.empty()) return true;
  if (SDL_UpdateWindowSurfaceRects(w, sent.data(), int(sent.size())) == 0) return true;
  show_all = true;  // the surface was lost on the way: send it all again
  return false;
}
}  // namespace

SDL_Rect screen_place(int window_w, int window_h, int frame_w, int frame_h) {
  const ScreenRect r = screen_place(window_w, window_h, frame_w, frame_h, scale_in_force());
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

void screen_show_all() { show_all = true; }
const std::vector<SDL_Rect>& screen_last_sent() { return sent; }

std::vector<Rect> screen_take_may_differ() {
  std::vector<Rect> taken;
  taken.swap(may_differ);
  return taken;
}

bool screen_open(int32_t width, int32_t height) {
  screen_close();
  if (width <= 0 || height <= 0) return false;
  frame_width = width;
  frame_height = height;
  if (platform_mode() == PLATFORM_REAL) {
    SDL_Window* w = window_sdl();
    if (w == nullptr) {
      platform_set_error("the screen needs the window");
      return false;
    }
    if (window_display_path() == DISPLAY_PATH_OPENGL) {
      if (!open_renderer(w)) {
        screen_close();
        return false;
      }
    } else if (SDL_GetWindowSurface(w) == nullptr) {
      // Nothing is shown yet: the first frame follows soon, and a black one before it would cost
      // as much as a frame.
      platform_set_error("cannot draw in the window: %s", SDL_GetError());
      return false;
    }
  }
  screen_is_open = true;
  return true;
}

void screen_close() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  shown_release(&shown);
  sent.clear();
  may_differ.clear();
  may_differ_of = nullptr;
  show_all = false;
  texture = nullptr;
  renderer = nullptr;
  screen_is_open = false;
}

int32_t screen_pixel_bits() { return SCREEN_BITS; }

bool screen_present(const Surface* s) {
  if (s == nullptr) return false;
  note_changes(s);
  if (!screen_is_open || s->pixels == nullptr || s->width != frame_width ||
      s->height != frame_height)
    return false;
  demo_frame_shown(s);
  if (platform_mode() == PLATFORM_SCRIPTED) {
    script_count_present();
    return true;
  }
  if (window_sdl() == nullptr) return false;
  return renderer ? present_rendered(s) : present_surface(s);
}
