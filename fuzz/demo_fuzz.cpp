// Feeds arbitrary bytes to the demo reader. Whatever it takes as a frame must write back and read
// again as the same frame, so that a reader that lets a bad field through shows up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/demo_file.h"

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
  return lists_equal(a.keys, b.keys, a.key_count, 1) && lists_equal(a.ticks, b.ticks, a.tick_count, 4) &&
         lists_equal(a.times, b.times, a.time_count, 8);
}

void check_round_trip(const DemoFrame& f) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  if (!demo_write_header(out, "fuzz") || !demo_write_frame(out, f)) std::abort();
  std::fclose(out);
  FILE* in = fmemopen(bytes, size, "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  if (demo_read_header(&reader, &header) != DEMO_READ_OK) std::abort();
  if (demo_read_frame(&reader, &again) != DEMO_READ_OK || !same(f, again)) std::abort();
  std::fclose(in);
  std::free(bytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // fmemopen takes no empty buffer; the tests cover the empty file
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  DemoReader reader{f, 0, {}};
  DemoHeader header;
  if (demo_read_header(&reader, &header) == DEMO_READ_OK) {
    while (demo_read_frame(&reader, &frame) == DEMO_READ_OK) check_round_trip(frame);
  }
  std::fclose(f);
  return 0;
}
