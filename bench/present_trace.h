// What the present trace records, shared by the preloaded library and the benchmark that reads it:
// each present, and the moments a start-up passes on its way to the first one.
#pragma once

#include <cstdint>

enum : int64_t {
  PRESENT_RENDERER = 1,  // SDL_RenderPresent returned
  PRESENT_SURFACE,       // SDL_UpdateWindowSurface returned
  MARK_LOADED,           // the program and its libraries are loaded (the trace's constructor ran)
  MARK_VIDEO_UP,         // SDL's video started
  MARK_WINDOW_SHOWN,     // SDL_CreateWindow or SDL_ShowWindow returned
  MARK_AUDIO_TRIED,      // Mix_OpenAudio returned, whether or not a device opened
  MARK_KINDS,
  PRESENT_CALLED = MARK_KINDS,  // either present was called: the frame handed over
};
struct PresentRecord {
  int64_t ns;  // CLOCK_MONOTONIC
  int64_t kind;
};
