// 16-bit surfaces in plain memory and their clip lists, drawn in software.
#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// A surface is a zeroed block of rows, and drawing works on rectangles whose right and bottom
// edges are exclusive. surface_blit checks its arguments, then has copy_clipped copy the part
// inside each clip rectangle, or inside the whole surface when no clipper is set. Fills ignore the
// clipper. Fills and blits are refused while a surface they use is locked. A surface borrows its
// clipper, while a clipper owns a copy of its list.
constexpr int32_t BYTES_PER_PIXEL = 2;
// Rows start on 4-byte boundaries, as display drivers lay them out, so that a pitch is not
// always width * 2 and callers that ignore it show up in tests.
constexpr int32_t ROW_ALIGN = 4;

// The sum is done in 64 bits because edges at -2000000000 and 2000000000 are 4000000000 apart, too
// much for int32_t.
int64_t rect_width(const Rect& r) { return int64_t(r.right) - r.left; }
int64_t rect_height(const Rect& r) { return int64_t(r.bottom) - r.top; }
bool rect_empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give a reversed one: 0 to 10 with 20 to 30 gives left 20, right 10,
// which rect_empty catches.
Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool rect_inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Rect surface_bounds(const Surface* s) { return {0, 0, s->width, s->height}; }

uint16_t* row_at(Surface* s, int32_t x, int32_t y) {
  // The pitch counts bytes and x counts pixels, so the row is found on a byte pointer. With pitch
  // 8, pixel (1, 2) is at byte 18.
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                     int64_t(y) * s->pitch) +
         x;
}

const uint16_t* row_at(const Surface* s, int32_t x, int32_t y) {
  return row_at(const_cast<Surface*>(s), x, y);
}

// The select is written as masks, without a branch, so that the compiler turns it into vector
// operations (the plain conditional stays scalar, several times slower on a full screen).
void copy_row_keyed(uint16_t* dst, const uint16_t* src, int32_t n, uint16_t key) {
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t s = src[i];
    // A source pixel equal to the key gives 0xFFFF, which keeps the destination; any other gives
    // 0, which takes the source.
    const uint16_t keep = uint16_t(-uint16_t(s == key));
    dst[i] = uint16_t((dst[i] & keep) | (s & ~keep));
  }
}

// Copies the part of src_rect that lands inside area (a rectangle of dst already within dst),
// with dst_rect placed over src_rect.
void copy_clipped(Surface* dst, const Rect& dst_rect, const Surface* src, const Rect& src_rect,
                  const Rect& area, bool keyed) {
  const Rect d = intersect(dst_rect, area);
  if (rect_empty(d)) return;
  // What clipping cut off on the left and top is skipped in the source too: a blit placed at 10
  // but clipped to 14 starts 4 pixels in.
  const int32_t sx = src_rect.left + (d.left - dst_rect.left);
  const int32_t sy = src_rect.top + (d.top - dst_rect.top);
  const int32_t n = int32_t(rect_width(d));
  for (int32_t row = 0; row < rect_height(d); ++row) {
    uint16_t* out = row_at(dst, d.left, d.top + row);
    const uint16_t* in = row_at(src, sx, sy + row);
    if (keyed) {
      copy_row_keyed(out, in, n, src->color_key);
    } else {
      // Source and destination may be one surface, and memcpy does not allow the overlap that can
      // arise within a row.
      std::memmove(out, in, size_t(n) * BYTES_PER_PIXEL);
    }
  }
}

}  // namespace

Surface* surface_create(int32_t width, int32_t height) {
  // The script is asked last, so a bad size does not use up one of its allowed creations.
  if (width <= 0 || height <= 0 || !script_surface_allowed()) return nullptr;
  // Rounds up to a multiple of 4: width 3 needs 6 bytes and gets 8, width 4 needs 8 and keeps 8.
  const int64_t pitch = (int64_t(width) * BYTES_PER_PIXEL + ROW_ALIGN - 1) / ROW_ALIGN * ROW_ALIGN;
  if (pitch > INT32_MAX) return nullptr;
  auto* s = static_cast<Surface*>(std::calloc(1, sizeof(Surface)));
  if (!s) return nullptr;
  s->pixels = static_cast<uint16_t*>(std::calloc(size_t(height), size_t(pitch)));
  if (!s->pixels) {
    std::free(s);
    return nullptr;
  }
  s->width = width;
  s->height = height;
  s->pitch = int32_t(pitch);
  return s;
}

// The clipper is not freed here, since other surfaces may share it.
void surface_release(Surface* s) {
  if (!s) return;
  std::free(s->pixels);
  std::free(s);
}

void surface_set_color_key(Surface* s, uint16_t key) {
  if (!s) return;
  s->has_color_key = true;
  s->color_key = key;
}

bool surface_fill(Surface* s, uint16_t colour, const Rect* rect) {
  if (!s || s->locked) return false;
  const Rect area = rect ? intersect(*rect, surface_bounds(s)) : surface_bounds(s);
  // A rectangle wholly outside the surface counts as done, not as a failure.
  if (rect_empty(area)) return true;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    std::fill_n(row_at(s, area.left, y), rect_width(area), colour);
  }
  return true;
}

bool surface_blit(Surface* dst, const Rect& dst_rect, const Surface* src, const Rect& src_rect,
                  bool use_key) {
  if (!dst || !src || dst->locked || src->locked) return false;
  // There is no scaling, so both rectangles must have the same size.
  if (rect_width(dst_rect) != rect_width(src_rect) ||
      rect_height(dst_rect) != rect_height(src_rect)) {
    return false;
  }
  if (rect_empty(src_rect) || !rect_inside(src_rect, surface_bounds(src))) return false;
  const bool keyed = use_key && src->has_color_key;
  const Rect bounds = surface_bounds(dst);
  if (!dst->clipper) {
    // Without a clipper, a destination that sticks out is refused whole; with one, the part
    // outside is cut away.
    if (!rect_inside(dst_rect, bounds)) return false;
    copy_clipped(dst, dst_rect, src, src_rect, bounds, keyed);
    return true;
  }
  const Clipper* c = dst->clipper;
  // An empty list draws nothing, and the blit still succeeds.
  for (int32_t i = 0; i < c->count; ++i) {
    copy_clipped(dst, dst_rect, src, src_rect, intersect(c->rects[i], bounds), keyed);
  }
  return true;
}

bool surface_lock(Surface* s, uint16_t** pixels, int32_t* pitch) {
  if (!s || s->locked || !pixels || !pitch) return false;
  s->locked = true;
  *pixels = s->pixels;
  *pitch = s->pitch;
  return true;
}

void surface_unlock(Surface* s) {
  if (s) s->locked = false;
}

Clipper* clipper_create() { return static_cast<Clipper*>(std::calloc(1, sizeof(Clipper))); }

void clipper_release(Clipper* c) {
  if (!c) return;
  std::free(c->rects);
  std::free(c);
}

bool clipper_set_list(Clipper* c, const Rect& bound, const Rect* rects, int32_t count) {
  if (!c || count < 0 || (count > 0 && !rects)) return false;
  Rect* copy = nullptr;
  if (count > 0) {
    // The copy is made before the old list goes, so a failed allocation leaves the clipper as it
    // was.
    copy = static_cast<Rect*>(std::malloc(sizeof(Rect) * size_t(count)));
    if (!copy) return false;
    std::memcpy(copy, rects, sizeof(Rect) * size_t(count));
  }
  std::free(c->rects);
  c->rects = copy;
  c->count = count;
  c->bound = bound;
  return true;
}

bool surface_set_clipper(Surface* s, Clipper* c) {
  if (!s) return false;
  // Just the pointer is kept, so the clipper must outlive its use here; null takes clipping off.
  s->clipper = c;
  return true;
}
