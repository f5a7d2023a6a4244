// How frames reach the window, chosen before it is made.
#pragma once

#include <string>

enum DisplayPath {
  DISPLAY_PATH_OPENGL,   // SDL's renderer on OpenGL: where a GPU draws
  DISPLAY_PATH_SURFACE,  // the window's own surface, no OpenGL: software rasterizers and none
  DISPLAY_PATH_ASK,      // undecided until the OpenGL renderer has been asked its name
};
// Forces a path when set to "opengl" or "surface".
constexpr const char* DISPLAY_PATH_VARIABLE = "MW_DISPLAY_PATH";
// The forcing value decides; else, without a GPU device, the surface; else ask the renderer.
DisplayPath display_path_without_probe(const char* forced, bool gpu_device);
DisplayPath display_path_for_renderer(const char* renderer);
// The OpenGL renderer's name, on a hidden OpenGL window; empty when there is no OpenGL.
std::string display_renderer_name();
