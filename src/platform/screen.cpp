// The screen: the frame is shown letterboxed by the scale rule, with nearest-neighbour scaling, by
// one of two paths. Where a GPU draws, it is uploaded to a streaming texture and drawn by SDL's
// renderer at the display's refresh; elsewhere it is converted to the window's format once and
// scaled straight into the window's own surface. In scripted mode only the presents are counted.
#include <cstring>
#include <vector>

#include "platform/internal.h"
#include "platform/surface.h"

namespace {
constexpr int32_t SCREEN_BITS = 16;  // 5.6.5

bool screen_is_open = false;
int32_t frame_width = 0, frame_height = 0;
// The OpenGL path.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
Uint32 texture_format = SDL_PIXELFORMAT_RGB565;
// The surface path: the frame in the window's format, before scaling.
SDL_Surface* converted = nullptr;
std::vector<int> source_column;  // for each column of the letterbox, its frame column

SDL_Rect letterbox(int window_w, int window_h) {
  const ScreenRect r =
      screen_place(window_w, window_h, frame_width, frame_height, scale_in_force());
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

// Nearest neighbour: each destination pixel takes the frame pixel under its centre.
int source_of(int destination, int destination_size, int source_size) {
  return int((2 * int64_t(destination) + 1) * source_size / (2 * int64_t(destination_size)));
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

bool present_rendered(const Surface* s) {
  int w = 0, h = 0;
  if (!upload(s) || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
  SDL_Rect place = letterbox(w, h);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &place);
  SDL_RenderPresent(renderer);
  return true;
}

template <typename Pixel>
void scale_into(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& place) {
  if (source_column.size() !=
      size_t(place.w)) {  // the window's size changed, or this is the first frame
    source_column.resize(size_t(place.w));
    for (int x = 0; x < place.w; ++x) source_column[size_t(x)] = source_of(x, place.w, from->w);
  }
  const auto* source = static_cast<const uint8_t*>(from->pixels);
  auto* destination =
      static_cast<uint8_t*>(to->pixels) + place.y * to->pitch + place.x * int(sizeof(Pixel));
  const size_t row_bytes = size_t(place.w) * sizeof(Pixel);
  int previous = -1;
  for (int y = 0; y < place.h; ++y, destination += to->pitch) {
    int sy = source_of(y, place.h, from->h);
    if (sy == previous) {  // the row above took the same frame row
      std::memcpy(destination, destination - to->pitch, row_bytes);
      continue;
    }
    const auto* in = reinterpret_cast<const Pixel*>(source + sy * from->pitch);
    auto* out = reinterpret_cast<Pixel*>(destination);
    for (int x = 0; x < place.w; ++x) out[x] = in[source_column[size_t(x)]];
    previous = sy;
  }
}

struct Pixel24 {
  uint8_t bytes[3];
};

void fill_bars(SDL_Surface* to, const SDL_Rect& place) {
  const Uint32 black = SDL_MapRGB(to->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, to->w, place.y},
      {0, place.y + place.h, to->w, to->h - place.y - place.h},
      {0, place.y, place.x, place.h},
      {place.x + place.w, place.y, to->w - place.x - place.w, place.h},
  };
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(to, &bar, black);
}

bool present_surface(const Surface* s) {
  SDL_Window* w = window_sdl();
  SDL_Surface* to = SDL_GetWindowSurface(w);  // made anew by SDL after the window's size changes
  if (to == nullptr) return false;
  if (converted == nullptr || converted->format->format != to->format->format) {
    SDL_FreeSurface(converted);
    converted = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 0, to->format->format);
    if (converted == nullptr) return false;
  }
  if (SDL_ConvertPixels(frame_width, frame_height, SDL_PIXELFORMAT_RGB565, s->pixels, s->pitch,
                        converted->format->format, converted->pixels, converted->pitch) != 0)
    return false;
  SDL_Rect place = letterbox(to->w, to->h);
  fill_bars(to, place);
  switch (to->format->BytesPerPixel) {
    case 4: scale_into<uint32_t>(converted, to, place); break;
    case 3: scale_into<Pixel24>(converted, to, place); break;
    case 2: scale_into<uint16_t>(converted, to, place); break;
    default: return false;
  }
  return SDL_UpdateWindowSurface(w) == 0;
}
}  // namespace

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
  SDL_FreeSurface(converted);
  source_column.clear();
  texture = nullptr;
  renderer = nullptr;
  converted = nullptr;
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
  return renderer ? present_rendered(s) : present_surface(s);
}
