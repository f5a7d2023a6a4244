// Whether a full-screen request has someone to carry it out.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

// Not the platform's header, whose Window Xlib's would clash with; declared in internal.h.

// On X11 a full-screen request waits for a window manager to carry it out, for a tenth of a second
// when there is none; a window that covers the desktop by itself needs no one. Other systems
// always carry it out.
bool window_fullscreen_by_system(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}
