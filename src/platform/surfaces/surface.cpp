// 16-bit surfaces in plain memory and their clip lists, drawn in software.

#include "platform/surfaces/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/script/script.h"
#include "platform/video/changed_parts.h"

namespace {

constexpr int32_t BYTES_PER_PIXEL = 2;
// Rows start on 4-byte boundaries, as display drivers lay them out, so that a pitch is not
// always width * 2 and callers that ignore it show up in tests.
constexpr int32_t ROW_ALIGN = 4;

int64_t rect_width(const Rect& r) { return int64_t(r.right) - r.left; }
int64_t rect_height(const Rect& r) { return int64_t(r.bottom) - r.top; }
bool rect_empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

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
  const int32_t sx = src_rect.left + (d.left - dst_rect.left);
  const int32_t sy = src_rect.top + (d.top - dst_rect.top);
  const int32_t n = int32_t(rect_width(d));
  for (int32_t row = 0; row < rect_height(d); ++row) {
    uint16_t* out = row_at(dst, d.left, d.top + row);
    const uint16_t* in = row_at(src, sx, sy + row);
    if (keyed) {
      copy_row_keyed(out, in, n, src->color_key);
    } else {
      std::memmove(out, in, size_t(n) * BYTES_PER_PIXEL);
    }
  }
}

// Fills r, a rectangle within s.
void fill_rect(Surface* s, const Rect& r, uint16_t colour) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::fill_n(row_at(s, r.left, y), rect_width(r), colour);
}

// A blit's copy onto dst, within `limit` (a rectangle of dst).
void blit_within(Surface* dst, const Rect& dst_rect, const Surface* src, const Rect& src_rect,
                 bool keyed, const Rect* clips, int32_t clip_count, const Rect& limit) {
  const Rect bounds = intersect(surface_bounds(dst), limit);
  if (clip_count < 0) {
    copy_clipped(dst, dst_rect, src, src_rect, bounds, keyed);
    return;
  }
  for (int32_t i = 0; i < clip_count; ++i)
    copy_clipped(dst, dst_rect, src, src_rect, intersect(clips[i], bounds), keyed);
}

// The shown surface's frames. Most of a frame is drawn exactly as the last one was (the backdrop,
// a paused scene), so each frame's draws are kept, compared with the last frame's when it ends,
// and done only where a draw differs. That holds only while the frame starts by filling the whole
// surface (its pixels then depend on its draws alone) and no source changed since.
struct Draw {
  bool fill, keyed;
  uint16_t colour;  // a fill's
  Rect area;        // the fill's, within the surface, or the blit's destination
  const Surface* src;
  Rect src_rect;
  int32_t clip_first, clip_count;  // the blit's clip list in the frame's clips; -1: none
};

struct Recording {
  Surface* surface = nullptr;
  std::vector<Draw> draws, last_draws;
  std::vector<Rect> clips, last_clips;
  // The pixels are what last_draws drew, and none of its sources changed since. Anything done to
  // the surface outside its draws has them done first and clears this. Two frames are compared
  // only when the first draw of both fills the whole surface, so that earlier pixels do not count.
  bool last_valid = false;
};
Recording recording;
// The pictures' loading threads lock surfaces of their own, which a kept draw may read.
std::mutex recording_mutex;
// Past this many draws in one frame (frames that never end) they are done as they come.
constexpr size_t MAX_DRAWS = 4096;

void do_draw(const Draw& d, const std::vector<Rect>& clips, const Rect& limit) {
  Surface* s = recording.surface;
  if (d.fill) {
    const Rect r = intersect(d.area, limit);
    if (!rect_empty(r)) fill_rect(s, r, d.colour);
    return;
  }
  blit_within(s, d.area, d.src, d.src_rect, d.keyed,
              d.clip_count > 0 ? &clips[size_t(d.clip_first)] : nullptr, d.clip_count, limit);
}

void do_draws(const Rect& limit) {
  for (const Draw& d : recording.draws) do_draw(d, recording.clips, limit);
}

// Does the kept draws now, in order, before something reads the surface or changes what they read.
void do_kept_draws() {
  if (!recording.surface) return;
  do_draws(surface_bounds(recording.surface));
  recording.draws.clear();
  recording.clips.clear();
  recording.last_valid = false;
}

// Before a draw onto the recorded surface is kept.
void make_room() {
  if (recording.draws.size() >= MAX_DRAWS) do_kept_draws();
}

bool draws_from(const std::vector<Draw>& draws, const Surface* s) {
  return std::any_of(draws.begin(), draws.end(), [s](const Draw& d) { return d.src == s; });
}

// Before any surface but the recorded one changes: if the kept draws read it they are done now;
// if the last frame's did, this frame's cannot be compared with them.
void before_other_change(const Surface* s) {
  if (s == recording.surface) return;
  const std::lock_guard<std::mutex> lock(recording_mutex);
  if (draws_from(recording.draws, s))
    do_kept_draws();
  else if (draws_from(recording.last_draws, s))
    recording.last_valid = false;
}

bool same_rect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool same_draw(const Draw& a, const std::vector<Rect>& a_clips, const Draw& b,
               const std::vector<Rect>& b_clips) {
  if (a.fill != b.fill || !same_rect(a.area, b.area)) return false;
  if (a.fill) return a.colour == b.colour;
  if (a.src != b.src || a.keyed != b.keyed || !same_rect(a.src_rect, b.src_rect) ||
      a.clip_count != b.clip_count)
    return false;
  for (int32_t i = 0; i < a.clip_count; ++i)
    if (!same_rect(a_clips[size_t(a.clip_first) + size_t(i)],
                   b_clips[size_t(b.clip_first) + size_t(i)]))
      return false;
  return true;
}

bool fills_all(const Draw& d, const Surface* s) {
  return d.fill && same_rect(d.area, surface_bounds(s));
}

// Where this frame's draws differ from the last frame's, drawn; false when they cannot be
// compared, and all of them must be done.
bool draw_differences(std::vector<Rect>* changed) {
  Recording& r = recording;
  const Surface* s = r.surface;
  if (!r.last_valid || r.draws.size() != r.last_draws.size() || !fills_all(r.draws[0], s))
    return false;
  TileMarks marks(s->width, s->height);
  for (size_t i = 0; i < r.draws.size(); ++i) {
    if (same_draw(r.draws[i], r.clips, r.last_draws[i], r.last_clips)) continue;
    marks.mark(r.draws[i].area);
    marks.mark(r.last_draws[i].area);
  }
  const size_t first = changed->size();
  marks.rects(changed);
  for (size_t i = first; i < changed->size(); ++i) do_draws((*changed)[i]);
  return true;
}

}  // namespace

void surface_record_frames(Surface* s) {
  const std::lock_guard<std::mutex> lock(recording_mutex);
  do_kept_draws();
  recording = Recording{};
  recording.surface = s;
}

void surface_end_frame(const Surface* s, std::vector<Rect>* changed) {
  Recording& r = recording;
  if (!s || s != r.surface) {
    if (s) changed->push_back(surface_bounds(s));
    return;
  }
  if (r.draws.empty()) {
    if (!r.last_valid) changed->push_back(surface_bounds(s));
    return;
  }
  if (!draw_differences(changed)) {
    do_draws(surface_bounds(s));
    changed->push_back(surface_bounds(s));
  }
  r.last_valid = true;
  std::swap(r.draws, r.last_draws);
  std::swap(r.clips, r.last_clips);
  r.draws.clear();
  r.clips.clear();
}

Surface* surface_create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || !script_surface_allowed()) return nullptr;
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

void surface_release(Surface* s) {
  if (!s) return;
  if (s == recording.surface)
    recording = Recording{};
  else
    before_other_change(s);
  std::free(s->pixels);
  std::free(s);
}

void surface_set_color_key(Surface* s, uint16_t key) {
  if (!s) return;
  before_other_change(s);
  s->has_color_key = true;
  s->color_key = key;
}

bool surface_fill(Surface* s, uint16_t colour, const Rect* rect) {
  if (!s || s->locked) return false;
  const Rect area = rect ? intersect(*rect, surface_bounds(s)) : surface_bounds(s);
  if (rect_empty(area)) return true;
  if (s == recording.surface) {
    make_room();
    recording.draws.push_back(Draw{true, false, colour, area, nullptr, {}, 0, -1});
    return true;
  }
  before_other_change(s);
  fill_rect(s, area, colour);
  return true;
}

bool surface_blit(Surface* dst, const Rect& dst_rect, const Surface* src, const Rect& src_rect,
                  bool use_key) {
  if (!dst || !src || dst->locked || src->locked) return false;
  if (rect_width(dst_rect) != rect_width(src_rect) ||
      rect_height(dst_rect) != rect_height(src_rect)) {
    return false;
  }
  if (rect_empty(src_rect) || !rect_inside(src_rect, surface_bounds(src))) return false;
  const bool keyed = use_key && src->has_color_key;
  const Clipper* c = dst->clipper;
  if (!c && !rect_inside(dst_rect, surface_bounds(dst))) return false;
  // A blit from the recorded surface reads it, so its kept draws are done first; a blit onto
  // itself is done at once, as a kept one would read pixels drawn after it.
  if (src == recording.surface) {
    const std::lock_guard<std::mutex> lock(recording_mutex);
    do_kept_draws();
  }
  const Rect* clips = c ? c->rects : nullptr;
  const int32_t clip_count = c ? c->count : -1;
  if (dst == recording.surface && src != dst) {
    make_room();
    const int32_t first = int32_t(recording.clips.size());
    if (c) recording.clips.insert(recording.clips.end(), clips, clips + clip_count);
    recording.draws.push_back(Draw{false, keyed, 0, dst_rect, src, src_rect, first, clip_count});
    return true;
  }
  before_other_change(dst);
  blit_within(dst, dst_rect, src, src_rect, keyed, clips, clip_count, surface_bounds(dst));
  return true;
}

bool surface_lock(Surface* s, uint16_t** pixels, int32_t* pitch) {
  if (!s || s->locked || !pixels || !pitch) return false;
  if (s == recording.surface) {
    const std::lock_guard<std::mutex> lock(recording_mutex);
    do_kept_draws();
  } else {
    before_other_change(s);
  }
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
  s->clipper = c;
  return true;
}
