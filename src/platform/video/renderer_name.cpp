// The OpenGL renderer's name. Apart from the platform's header: on Windows SDL's OpenGL header
// brings in windows.h, whose macros clash with the platform's names.
#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/video/display_path.h"

std::string display_renderer_name() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
  std::string name;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get_string =
      context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
  const GLubyte* renderer = get_string ? get_string(GL_RENDERER) : nullptr;
  if (renderer) name = reinterpret_cast<const char*>(renderer);
  if (context) SDL_GL_DeleteContext(context);
  if (w) SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return name;
}
