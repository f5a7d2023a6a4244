// Feeds arbitrary bytes to the demo reader. Whatever it takes as a frame must write back and read
// again as the same frame, so that a reader that lets a bad field through shows up; the same frame
// with one count past its bound must be refused by the writer, and a whole demo's end record must
// write back and read again as its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/demo/demo_file.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"

namespace {
DemoFrame frame, again;

bool same(const DemoFrame& a, const DemoFrame& b) {
  auto lists_equal = [](const void* x, const void* y, int count, size_t size) {
    return std::memcmp(x, y, size_t(count) * size) == 0;
  };
  if (a.key_count != b.key_count || a.message_count != b.message_count ||
      a.tick_count != b.tick_count || a.time_count != b.time_count)
    return false;
  for (int i = 0; i < a.message_count; ++i) {
    const Message &m = a.messages[i], &n = b.messages[i];
    if (m.message != n.message || m.wparam != n.wparam || m.lparam != n.lparam) return false;
  }
  return lists_equal(a.keys, b.keys, a.key_count, 1) &&
         lists_equal(a.ticks, b.ticks, a.tick_count, 4) &&
         lists_equal(a.times, b.times, a.time_count, 8);
}

void check_round_trip(const DemoFrame& f, bool with_end) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  if (!demo_write_header(out, "fuzz") || !demo_write_frame(out, f)) std::abort();
  if (with_end && !demo_write_end(out, 1)) std::abort();
  std::fclose(out);
  FILE* in = fmemopen(bytes, size, "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  if (demo_read_header(&reader, &header) != DEMO_READ_OK) std::abort();
  if (demo_read_frame(&reader, &again) != DEMO_READ_OK || !same(f, again)) std::abort();
  if (with_end && demo_read_frame(&reader, &again) != DEMO_READ_END) std::abort();
  std::fclose(in);
  std::free(bytes);
}

// The frame with the count that choice picks set past its bound: written, not one byte goes out.
void check_count_guard(const DemoFrame& f, uint8_t choice) {
  static DemoFrame bad;
  bad = f;
  int* counts[] = {&bad.key_count, &bad.message_count, &bad.tick_count, &bad.time_count};
  const int bounds[] = {PLATFORM_KEY_COUNT - 1, DEMO_MAX_MESSAGES, DEMO_MAX_TICKS, DEMO_MAX_TIMES};
  const int which = choice % 4;
  *counts[which] = choice & 4 ? -1 : bounds[which] + 1 + (choice >> 3);
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  if (demo_write_frame(out, bad)) std::abort();
  std::fclose(out);
  if (size != 0) std::abort();
  std::free(bytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // fmemopen takes no empty buffer; an empty file is read from /dev/null.
  FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
  if (f == nullptr) return 0;
  DemoReader reader{f, 0, {}};
  DemoHeader header;
  if (demo_read_header(&reader, &header) == DEMO_READ_OK) {
    DemoRead read;
    while ((read = demo_read_frame(&reader, &frame)) == DEMO_READ_OK) {
      check_round_trip(frame, false);
      check_count_guard(frame, data[size - 1]);
    }
    // A whole demo: its last frame goes back with an end record.
    if (read == DEMO_READ_END && reader.frames > 0) check_round_trip(frame, true);
  } else if (size == 0 && std::strcmp(reader.error, "the file is empty") != 0) {
    std::abort();
  }
  std::fclose(f);
  return 0;
}
