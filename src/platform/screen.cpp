// The screen: the frame is uploaded to a streaming texture and drawn letterboxed, aspect kept, with
// nearest-neighbour scaling, at the display's refresh. In scripted mode only the presents are counted.
#include "platform/internal.h"
#include "platform/surface.h"

namespace {
constexpr int32_t SCREEN_BITS = 16;  // 5.6.5

bool screen_is_open = false;
int32_t frame_width = 0, frame_height = 0;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Uint32 texture_format = SDL_PIXELFORMAT_RGB565;

// A GPU takes 5.6.5 as it is. SDL's software renderer scales quickly only between surfaces of one
// format, so there the frame is converted to the window's format as it is uploaded.
Uint32 format_for(SDL_Renderer* r, SDL_Window* w) {
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  Uint32 window_format = SDL_GetWindowPixelFormat(w);
  return software && window_format != SDL_PIXELFORMAT_UNKNOWN ? window_format : Uint32(SDL_PIXELFORMAT_RGB565);
}

bool upload(const Surface* s) {
  if (texture_format == SDL_PIXELFORMAT_RGB565)
    return SDL_UpdateTexture(texture, nullptr, s->pixels, s->pitch) == 0;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  bool ok = SDL_ConvertPixels(s->width, s->height, SDL_PIXELFORMAT_RGB565, s->pixels, s->pitch,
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
  SDL_RenderSetLogicalSize(renderer, frame_width, frame_height);
  texture_format = format_for(renderer, w);
  texture = SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING,
                              frame_width, frame_height);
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
}  // namespace

bool screen_open(int32_t width, int32_t height, bool windowed) {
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
    window_set_fullscreen(!windowed && !window_windowed_start());
    if (!open_renderer(w)) {
      screen_close();
      return false;
    }
  }
  screen_is_open = true;
  return true;
}

void screen_close() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  texture = nullptr;
  renderer = nullptr;
  screen_is_open = false;
}

int32_t screen_pixel_bits() { return SCREEN_BITS; }

bool screen_present(const Surface* s) {
  if (!screen_is_open || s == nullptr || s->pixels == nullptr || s->width != frame_width ||
      s->height != frame_height)
    return false;
  demo_frame_shown(s);
  if (platform_mode() == PLATFORM_SCRIPTED) {
    script_count_present();
    return true;
  }
  if (window_sdl() == nullptr) return false;
  if (!upload(s)) return false;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  return true;
}
