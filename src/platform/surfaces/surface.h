// 16-bit pixel surfaces: plain memory, drawn in software, with the kept draws of the surface whose
// frames are shown.
#pragma once

#include <cstdint>
#include <vector>

struct Rect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

// A clip list: blits onto a surface that carries one draw only the parts inside its rectangles.
struct Clipper {
  Rect bound;
  int32_t count;
  Rect* rects;
};

struct Surface {
  int32_t width, height;
  int32_t pitch;  // bytes per row
  uint16_t* pixels;
  bool has_color_key;
  uint16_t color_key;  // source pixels of this value are not drawn by a keyed blit
  Clipper* clipper;    // not owned
  bool locked;
};

// Returns null when the memory cannot be had, or in scripted mode when a failure was asked for.
Surface* surface_create(int32_t width, int32_t height);
void surface_release(Surface* s);
void surface_set_color_key(Surface* s, uint16_t key);
// Fills rect (null: the whole surface), clipped to the surface.
bool surface_fill(Surface* s, uint16_t colour, const Rect* rect);
// Copies src_rect of src to dst_rect of dst (same size), skipping key pixels when use_key is set.
// With a clipper on dst the copy is clipped to its rectangles; without one a destination
// rectangle outside dst fails.
bool surface_blit(Surface* dst, const Rect& dst_rect, const Surface* src, const Rect& src_rect,
                  bool use_key);
bool surface_lock(Surface* s, uint16_t** pixels, int32_t* pitch);
void surface_unlock(Surface* s);

Clipper* clipper_create();
void clipper_release(Clipper* c);
bool clipper_set_list(Clipper* c, const Rect& bound, const Rect* rects, int32_t count);
bool surface_set_clipper(Surface* s, Clipper* c);

// The surface whose frames are shown (null: none). Its draws are kept through each frame and done
// when the frame ends, and then only where they differ from the last frame's; anything that reads
// it, or changes another surface, has the kept draws done first. Its pixels are only up to date
// after surface_end_frame, a lock, or its use as a blit's source.
void surface_record_frames(Surface* s);
// Ends a frame of s: adds to `changed` the rectangles outside which s holds the pixels it held at
// the end of the last frame (the whole of s when that is not known, or s is not recorded).
void surface_end_frame(const Surface* s, std::vector<Rect>* changed);
