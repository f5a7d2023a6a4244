// What the window shows, kept so that each frame sends only what differs from the last one: the
// frame is compared in small square tiles, and only the changed ones are converted, scaled and
// handed over. Most of a frame is the still backdrop, so this is most of the cost of a frame saved.
#include "platform/video/changed_parts.h"

#include <algorithm>
#include <cstring>

#include "platform/surfaces/surface.h"

namespace {
constexpr int TILE = SHOWN_TILE;
// Past half the frame changed it is sent whole: the parts would save little by then, and one
// conversion and one rectangle cost less than many (a new picture changes nearly all of it).
constexpr int64_t WHOLE_PERCENT = 50;

// Steps through the frame by its pitch, which counts bytes, hence the byte pointer; rows of the
// kept copy are packed at the frame's width instead, so the two are indexed differently
// throughout.
const uint16_t* frame_row(const Surface* frame, int y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(frame->pixels) +
                                           int64_t(y) * frame->pitch);
}

bool row_differs(const ShownFrame& shown, const Surface* frame, int y) {
  return std::memcmp(&shown.pixels[size_t(y) * size_t(frame->width)], frame_row(frame, y),
                     size_t(frame->width) * sizeof(uint16_t)) != 0;
}

// The changed tiles among those under `may_differ`, as rectangles. Each row of a run of such
// tiles is compared at once, and tile by tile only where it differs.
void changed_tiles(const ShownFrame& shown, const Surface* frame,
                   const std::vector<Rect>& may_differ, std::vector<Rect>* out) {
  const int w = frame->width, h = frame->height;
  // `looked` widens the given rectangles to whole tiles and bounds what gets compared; `dirty`
  // collects the tiles among them found to differ.
  TileMarks looked(w, h), dirty(w, h);
  for (const Rect& r : may_differ) looked.mark(r);
  for (int band = 0; band < looked.rows; ++band) {
    const int top = band * TILE, bottom = std::min(h, top + TILE);
    for (int t = 0; t < looked.columns;) {
      if (!looked.at(t, band)) {
        ++t;
        continue;
      }
      int end = t;
      while (end < looked.columns && looked.at(end, band)) ++end;
      const int x0 = t * TILE, x1 = std::min(w, end * TILE);
      for (int y = top; y < bottom; ++y) {
        const uint16_t* was = &shown.pixels[size_t(y) * size_t(w)];
        const uint16_t* now = frame_row(frame, y);
        // One comparison covers this pixel row across the whole run, so a still stretch never
        // reaches the per-tile loop.
        if (std::memcmp(was + x0, now + x0, size_t(x1 - x0) * 2) == 0) continue;
        for (int c = t; c < end; ++c) {
          const int x = c * TILE, n = std::min(TILE, w - x);
          // A tile already marked by a higher pixel row needs no second comparison. The last tile
          // of a row may be narrower than TILE, so n stops at the frame's edge.
          if (!dirty.at(c, band) && std::memcmp(was + x, now + x, size_t(n) * 2) != 0)
            dirty.mark(Rect{x, top, x + 1, top + 1});
        }
      }
      t = end;
    }
  }
  dirty.rects(out);
}

// Nearest neighbour: each destination pixel takes the frame pixel under its centre.
int source_of(int destination, int destination_size, int source_size) {
  // Doubling both sides keeps the half-pixel centre in integers. For a destination of 3 over a
  // source of 2, pixels 0, 1, 2 give 2/6, 6/6, 10/6, so 0, 1, 1. The result stays below
  // source_size for every destination below its size.
  return int((2 * int64_t(destination) + 1) * source_size / (2 * int64_t(destination_size)));
}

// For each frame column (or row) and one past the last, the first place column that shows it.
std::vector<int> edges(int place_size, int source_size) {
  // Entry s ends up as the first d whose source is s or later, so columns s to e of the frame
  // cover edge[s] to edge[e] of the place. With a place of 3 and a source of 2 the edges are 0, 1,
  // 3. When shrinking 4 to 2 they are 0, 0, 1, 1, 2: column 0 spans 0 to 0 and is not shown. The
  // past-the-end entry keeps its initial place_size.
  std::vector<int> edge(size_t(source_size) + 1, place_size);
  for (int d = 0, s = 0; d < place_size; ++d)
    for (int from = source_of(d, place_size, source_size); s <= from; ++s) edge[size_t(s)] = d;
  return edge;
}

// Made of bytes alone, it has size 3 and no alignment need, so pointer steps match packed 24-bit
// pixels.
struct Pixel24 {
  uint8_t bytes[3];
};

// Scales the part of the place (in place coordinates) from the converted frame into `to`.
template <typename Pixel>
void scale_part(const ShownFrame& shown, SDL_Surface* to, const SDL_Rect& part) {
  const SDL_Surface* from = shown.converted;
  const SDL_Rect& place = shown.place;
  auto* destination = static_cast<uint8_t*>(to->pixels) + (place.y + part.y) * to->pitch +
                      (place.x + part.x) * int(sizeof(Pixel));
  const size_t row_bytes = size_t(part.w) * sizeof(Pixel);
  // No frame row is -1, so the first row of a part is always scaled; the row above it lies outside
  // the part and may not be copied from.
  int previous = -1;
  for (int y = part.y; y < part.y + part.h; ++y, destination += to->pitch) {
    const int sy = source_of(y, place.h, from->h);
    if (sy == previous) {  // the row above took the same frame row
      std::memcpy(destination, destination - to->pitch, row_bytes);
      continue;
    }
    const auto* in = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(from->pixels) +
                                                    sy * from->pitch);
    auto* out = reinterpret_cast<Pixel*>(destination);
    const int* column = &shown.source_column[size_t(part.x)];
    for (int x = 0; x < part.w; ++x) out[x] = in[column[x]];
    previous = sy;
  }
}

// Converts the part to the same position in the converted frame, still at frame size; scaling is
// left to `scale`, which reads the result.
bool convert_part(ShownFrame* shown, const Surface* frame, const Rect& r) {
  const SDL_Surface* c = shown->converted;
  const auto* in = reinterpret_cast<const uint8_t*>(frame_row(frame, r.top)) + r.left * 2;
  auto* out =
      static_cast<uint8_t*>(c->pixels) + r.top * c->pitch + r.left * c->format->BytesPerPixel;
  return SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_RGB565, in,
                           frame->pitch, c->format->format, out, c->pitch) == 0;
}

// The converted frame is created in the format of `to`, so one pixel type serves both sides. Any
// other pixel size fails, and shown_draw then forgets the frame.
bool scale(const ShownFrame& shown, SDL_Surface* to, const SDL_Rect& part) {
  switch (to->format->BytesPerPixel) {
    case 4: scale_part<uint32_t>(shown, to, part); return true;
    case 3: scale_part<Pixel24>(shown, to, part); return true;
    case 2: scale_part<uint16_t>(shown, to, part); return true;
    default: return false;
  }
}

// The top and bottom bars run the full width and the side bars only the height of the place, so
// none overlap. A place of {100, 0, 800, 500} on a 1000x500 surface leaves two 100x500 side bars;
// the empty ones are skipped.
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

// Marks the part as shown, so it must run after the comparison with the old pixels, and in
// shown_draw only once the part has been drawn.
void remember(ShownFrame* shown, const Surface* frame, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(&shown->pixels[size_t(y) * size_t(frame->width) + size_t(r.left)],
                frame_row(frame, y) + r.left, size_t(r.right - r.left) * 2);
}

// Whether what was kept still stands for what `to` shows at this place.
bool still_shown(const ShownFrame& shown, const Surface* frame, const SDL_Surface* to,
                 const SDL_Rect& place) {
  return !shown.pixels.empty() && shown.converted != nullptr &&
         shown.converted->w == frame->width && shown.converted->h == frame->height &&
         shown.target == to && shown.target_pixels == to->pixels && shown.target_w == to->w &&
         shown.target_h == to->h && shown.target_format == to->format->format &&
         shown.place.x == place.x && shown.place.y == place.y && shown.place.w == place.w &&
         shown.place.h == place.h;
}
}  // namespace

// Sizes round up: a width of 20 gives 3 columns of 8, the last covering 4 pixels. `marked` relies
// on columns and rows being declared, and so initialised, before it.
TileMarks::TileMarks(int width, int height)
    : w(width),
      h(height),
      columns((width + TILE - 1) / TILE),
      rows((height + TILE - 1) / TILE),
      marked(size_t(columns) * size_t(rows)) {}

// Right and bottom are exclusive, so the last tile is that of right - 1: 5 to 17 marks tiles 0 to
// 2, while 5 to 16 stops at tile 1. A rectangle empty after clipping marks nothing.
void TileMarks::mark(const Rect& r) {
  const int left = std::max(0, r.left), top = std::max(0, r.top);
  const int right = std::min(w, r.right), bottom = std::min(h, r.bottom);
  if (right <= left || bottom <= top) return;
  for (int row = top / TILE; row <= (bottom - 1) / TILE; ++row)
    std::fill_n(&marked[size_t(row) * size_t(columns) + size_t(left / TILE)],
                (right - 1) / TILE - left / TILE + 1, 1);
}

void TileMarks::rects(std::vector<Rect>* out) const {
  // Only rectangles added by this call may be extended downwards; those already in `out` are left
  // alone.
  const size_t first = out->size();
  for (int row = 0; row < rows; ++row) {
    const int top = row * TILE, bottom = std::min(h, top + TILE);
    for (int t = 0; t < columns;) {
      if (!at(t, row)) {
        ++t;
        continue;
      }
      int end = t;
      while (end < columns && at(end, row)) ++end;
      const Rect run{t * TILE, top, std::min(w, end * TILE), bottom};
      auto above =
          std::find_if(out->begin() + std::ptrdiff_t(first), out->end(), [&](const Rect& r) {
            // The bottom must meet this row's top, so equal runs with a gap between them stay
            // separate.
            return r.left == run.left && r.right == run.right && r.bottom == top;
          });
      if (above != out->end())
        above->bottom = bottom;
      else
        out->push_back(run);
      t = end;
    }
  }
}

// Empty pixels are the signal to send everything next time; the converted surface stays for reuse.
void shown_forget(ShownFrame* shown) { shown->pixels.clear(); }

// Resetting the struct leaves the pointer null, so a second release does no harm.
void shown_release(ShownFrame* shown) {
  SDL_FreeSurface(shown->converted);
  *shown = ShownFrame{};
}

bool shown_draw(ShownFrame* shown, const Surface* frame, SDL_Surface* to, const SDL_Rect& place,
                bool changes_only, const std::vector<Rect>& may_differ,
                std::vector<SDL_Rect>* sent) {
  sent->clear();
  const Rect all{0, 0, frame->width, frame->height};
  std::vector<Rect> parts;
  if (changes_only && still_shown(*shown, frame, to, place)) {
    changed_tiles(*shown, frame, may_differ, &parts);
    int64_t area = 0;
    for (const Rect& r : parts) area += int64_t(r.right - r.left) * (r.bottom - r.top);
    // On 640x480, parts totalling more than 153600 pixels become one; exactly half still goes in
    // parts. The kept pixels remain, so the bars are not repainted.
    if (area * 100 > WHOLE_PERCENT * frame->width * frame->height) parts = {all};
  } else {
    shown_forget(shown);
    parts = {all};
  }
  if (parts.empty()) return true;
  // Read before the resize below, which makes the pixels non-empty.
  const bool whole = shown->pixels.empty();
  if (whole) {
    if (shown->converted == nullptr || shown->converted->format->format != to->format->format ||
        shown->converted->w != frame->width || shown->converted->h != frame->height) {
      SDL_FreeSurface(shown->converted);
      shown->converted =
          SDL_CreateRGBSurfaceWithFormat(0, frame->width, frame->height, 0, to->format->format);
      // The pixels are still empty here, so the next call tries the whole frame again.
      if (shown->converted == nullptr) return false;
    }
    shown->target = to;
    shown->target_pixels = to->pixels;
    shown->target_w = to->w;
    shown->target_h = to->h;
    shown->target_format = to->format->format;
    shown->place = place;
    shown->column_edge = edges(place.w, frame->width);
    shown->row_edge = edges(place.h, frame->height);
    shown->source_column.resize(size_t(place.w));
    for (int x = 0; x < place.w; ++x)
      shown->source_column[size_t(x)] = source_of(x, place.w, frame->width);
    shown->pixels.resize(size_t(frame->width) * size_t(frame->height));
    fill_bars(to, place);
  }
  for (const Rect& r : parts) {
    const int x0 = shown->column_edge[size_t(r.left)], x1 = shown->column_edge[size_t(r.right)];
    const int y0 = shown->row_edge[size_t(r.top)], y1 = shown->row_edge[size_t(r.bottom)];
    // Conversion comes first because scaling reads its output. A part that shrinks to no place
    // pixels is still converted and remembered. On failure all is forgotten, since some parts may
    // already have been drawn.
    if (!convert_part(shown, frame, r) ||
        (x1 > x0 && y1 > y0 && !scale(*shown, to, SDL_Rect{x0, y0, x1 - x0, y1 - y0}))) {
      shown_forget(shown);
      return false;
    }
    remember(shown, frame, r);
    if (!whole && x1 > x0 && y1 > y0)
      sent->push_back(SDL_Rect{place.x + x0, place.y + y0, x1 - x0, y1 - y0});
  }
  // The bars were painted too, so the whole surface changed, not just the place.
  if (whole) sent->push_back(SDL_Rect{0, 0, to->w, to->h});
  return true;
}

void shown_changed_rows(ShownFrame* shown, const Surface* frame,
                        const std::vector<Rect>& may_differ, std::vector<Rect>* bands) {
  bands->clear();
  if (shown->pixels.size() != size_t(frame->width) * size_t(frame->height)) {
    shown->pixels.resize(size_t(frame->width) * size_t(frame->height));
    bands->push_back(Rect{0, 0, frame->width, frame->height});
  } else {
    // Flags per row mean that overlapping rectangles cost one comparison, which spans the full
    // width.
    std::vector<char> looked(size_t(frame->height));
    for (const Rect& r : may_differ)
      for (int y = std::max(0, r.top); y < std::min(frame->height, r.bottom); ++y)
        looked[size_t(y)] = 1;
    for (int y = 0; y < frame->height; ++y) {
      if (!looked[size_t(y)] || !row_differs(*shown, frame, y)) continue;
      // Neighbouring rows join: if rows 3, 4 and 7 differ, the bands are 3 to 5 and 7 to 8.
      if (!bands->empty() && bands->back().bottom == y)
        bands->back().bottom = y + 1;
      else
        bands->push_back(Rect{0, y, frame->width, y + 1});
    }
  }
  for (const Rect& r : *bands) remember(shown, frame, r);
}
