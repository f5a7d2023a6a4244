// The least an SDL program does to show a 640x480 frame as the game does: a window at the
// desktop's size, the frame uploaded and presented every 30 ms, nothing else. With "opengl" it
// uses SDL's default renderer and a streaming texture; with "surface" the window's own surface,
// no OpenGL, the frame kept in the window's format and scaled into it. Given a song, it plays it
// over and over through SDL_mixer, as the game plays its theme, with the first soundfont of the
// game's list that is there. It ends on a close request.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>
#include "platform/audio/mixer.h"

namespace {
constexpr int FRAME_W = 640, FRAME_H = 480;
constexpr long FRAME_NS = 30000000;

// The frame's aspect, as large as fits, centred.
SDL_Rect letterbox(int w, int h) {
  SDL_Rect r{0, 0, w, h};
  if (w * FRAME_H > h * FRAME_W)
    r.w = h * FRAME_W / FRAME_H;
  else
    r.h = w * FRAME_H / FRAME_W;
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

// Grey steps, never black, so that the benchmark sees the first frame arrive.
void paint(std::vector<Uint32>* pixels) {
  for (int y = 0; y < FRAME_H; ++y)
    for (int x = 0; x < FRAME_W; ++x) {
      Uint32 v = 64 + Uint32((x + y) % 128);
      (*pixels)[size_t(y) * FRAME_W + x] = 0xFF000000u | v << 16 | v << 8 | v;
    }
}

bool quit_requested() {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT) return true;
  return false;
}

// Null when there is no sound device, as the game then plays without sound.
Mix_Music* play_song(const char* file) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    return nullptr;
  if (getenv("SDL_SOUNDFONTS") == nullptr)
    for (const char* font : AUDIO_DEFAULT_SOUNDFONTS)
      if (access(font, R_OK) == 0) {
        Mix_SetSoundFonts(font);
        break;
      }
  Mix_Music* song = Mix_LoadMUS(file);
  if (song) Mix_PlayMusic(song, -1);
  return song;
}

void sleep_to_next_frame(timespec* deadline) {
  deadline->tv_nsec += FRAME_NS;
  if (deadline->tv_nsec >= 1000000000) {
    deadline->tv_nsec -= 1000000000;
    ++deadline->tv_sec;
  }
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, deadline, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  const bool opengl = argc > 1 && strcmp(argv[1], "opengl") == 0;
  if (!opengl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bare_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Rect desktop;
  SDL_GetDisplayBounds(0, &desktop);
  SDL_Window* window = SDL_CreateWindow("bare", desktop.x, desktop.y, desktop.w, desktop.h,
                                        SDL_WINDOW_BORDERLESS | (opengl ? SDL_WINDOW_OPENGL : 0));
  if (!window) {
    fprintf(stderr, "bare_present: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<Uint32> pixels(FRAME_W * FRAME_H);
  paint(&pixels);  // once: what a frame costs here is its upload and its present
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Surface* frame = nullptr;
  if (opengl) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                FRAME_W, FRAME_H);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  } else {
    SDL_Surface* to = SDL_GetWindowSurface(window);
    frame = SDL_CreateRGBSurfaceWithFormat(0, FRAME_W, FRAME_H, 0, to->format->format);
  }
  Mix_Music* song = nullptr;
  bool first = true;
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  while (!quit_requested()) {
    int w = 0, h = 0;
    if (opengl) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), FRAME_W * 4);
      SDL_GetRendererOutputSize(renderer, &w, &h);
      SDL_Rect place = letterbox(w, h);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &place);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Surface* to = SDL_GetWindowSurface(window);
      SDL_ConvertPixels(FRAME_W, FRAME_H, SDL_PIXELFORMAT_ARGB8888, pixels.data(), FRAME_W * 4,
                        frame->format->format, frame->pixels, frame->pitch);
      SDL_Rect place = letterbox(to->w, to->h);
      SDL_BlitScaled(frame, nullptr, to, &place);
      SDL_UpdateWindowSurface(window);
    }
    // After the first frame, which the game's song does not hold up either.
    if (first && argc > 2) song = play_song(argv[2]);
    first = false;
    sleep_to_next_frame(&deadline);
  }
  if (song) Mix_FreeMusic(song);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
