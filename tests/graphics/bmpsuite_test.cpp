// The public BMP suite: good, questionable, bad and foreign files. Every one must be loaded or
// refused without a sanitizer report; the plain pictures must come out right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/display.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSuite = fs::path(MW_TESTDATA_DIR) / "bmpsuite";

// The suite (version 2.8, with its g/, q/, b/ and x/ folders) is always there in CI, where its
// absence fails; elsewhere these tests skip and say where it goes.
#define REQUIRE_SUITE()                                                                    \
  do {                                                                                     \
    if (fs::is_directory(kSuite)) break;                                                   \
    if (std::getenv("CI"))                                                                 \
      GTEST_FAIL() << "CI runs with the BMP suite, but " << kSuite << " is missing";       \
    GTEST_SKIP() << "no BMP suite: put the bmpsuite folder (g/, q/, b/, x/) at " << kSuite \
                 << ", or configure with -DMW_TESTDATA_DIR=<the folder that holds it>";    \
  } while (0)

struct Loaded {
  Bitmap bitmap{};
  int32_t result = 0;
  explicit Loaded(const fs::path& file) { result = bitmap_load(&bitmap, file.string().c_str()); }
  ~Loaded() { bitmap_unload(&bitmap); }
  size_t bytes() const {
    const size_t per_pixel = bitmap.info_header.bit_count / 8;
    return size_t(bitmap.info_header.width) * size_t(std::abs(bitmap.info_header.height)) *
           per_pixel;
  }
  std::vector<uint8_t> buffer() const { return {bitmap.buffer, bitmap.buffer + bytes()}; }
};

// A plain decoder written from the format's description: rows from the header's pixel offset,
// each padded to 4 bytes, bottom-up unless the height is negative. Gives the pixels top row
// first, unpadded, as the file stores them.
std::vector<uint8_t> decode_plain(const fs::path& file, int* bytes_per_pixel) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> d{std::istreambuf_iterator<char>(in), {}};
  auto u32 = [&](size_t at) {
    return uint32_t(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24);
  };
  const uint32_t offset = u32(10);
  const int32_t width = int32_t(u32(18));
  const int32_t height = int32_t(u32(22));
  *bytes_per_pixel = (d[28] | d[29] << 8) / 8;
  const size_t row = size_t(width) * size_t(*bytes_per_pixel);
  const size_t stride = (row + 3) / 4 * 4;
  const size_t rows = size_t(std::abs(height));
  std::vector<uint8_t> out;
  for (size_t y = 0; y < rows; ++y) {
    const size_t file_row = height > 0 ? rows - 1 - y : y;
    const uint8_t* p = d.data() + offset + file_row * stride;
    out.insert(out.end(), p, p + row);
  }
  return out;
}

std::vector<uint8_t> pack24(const std::vector<uint8_t>& bgr, int format) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
    const int32_t v = format == 15 ? rgb_to_555(bgr[i + 2], bgr[i + 1], bgr[i])
                                   : rgb_to_565(bgr[i + 2], bgr[i + 1], bgr[i]);
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

}  // namespace

TEST(Bmpsuite, EveryFileIsLoadedOrRefused) {
  REQUIRE_SUITE();
  std::set<std::string> loaded;
  for (const char* folder : {"g", "q", "b", "x"}) {
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(kSuite / folder)) {
      if (e.path().extension() != ".bmp") continue;
      ++files;
      Loaded l(e.path());
      if (l.result != 1) {
        EXPECT_EQ(l.bitmap.buffer, nullptr) << e.path();
        continue;
      }
      loaded.insert(std::string(folder) + "/" + e.path().filename().string());
      ASSERT_NE(l.bitmap.buffer, nullptr) << e.path();
      // Touch every byte the record claims, so that a short buffer shows up under ASan.
      unsigned sum = 0;
      for (uint8_t b : l.buffer()) sum += b;
      (void)sum;
    }
    EXPECT_GT(files, 0) << "folder " << folder << " holds no pictures";
  }
  // The uncompressed 8-, 16- and 24-bit pictures of the good set are all taken.
  for (const char* name :
       {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8gs.bmp", "g/pal8nonsquare.bmp", "g/pal8topdown.bmp",
        "g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp",
        "g/rgb16.bmp", "g/rgb16-565.bmp", "g/rgb16-565pal.bmp", "g/rgb16bfdef.bmp", "g/rgb24.bmp",
        "g/rgb24pal.bmp"}) {
    EXPECT_TRUE(loaded.count(name)) << name << " was refused";
  }
  // Other depths, compressed data, absurd sizes and cut files are refused.
  for (const char* name : {"g/pal1.bmp", "g/pal4.bmp", "g/pal4rle.bmp", "g/pal8rle.bmp",
                           "g/pal8os2.bmp", "g/rgb32.bmp", "q/rgb24rle24.bmp", "q/rgb24jpeg.bmp",
                           "q/rgb24png.bmp", "q/rgba64.bmp", "b/reallybig.bmp", "b/rletopdown.bmp",
                           "b/shortfile.bmp", "b/badbitcount.bmp", "b/badrle.bmp", "x/ba-bm.bmp"}) {
    EXPECT_FALSE(loaded.count(name)) << name << " was taken";
  }
}

TEST(Bmpsuite, TwentyFourBitPicturesConvertToTheDisplaysLayout) {
  REQUIRE_SUITE();
  for (int format : {16, 15}) {
    pixel_format = format;
    for (const char* name : {"g/rgb24.bmp", "g/rgb24pal.bmp", "q/rgb24largepal.bmp",
                             "q/rgb24prof.bmp", "q/rgb24lprof.bmp", "q/rgb24prof2.bmp"}) {
      Loaded l(kSuite / name);
      ASSERT_EQ(l.result, 1) << name;
      EXPECT_EQ(l.bitmap.info_header.bit_count, 16) << name;
      int bpp = 0;
      const std::vector<uint8_t> expected = pack24(decode_plain(kSuite / name, &bpp), format);
      EXPECT_EQ(l.buffer(), expected) << name << " in format " << format;
    }
  }
  pixel_format = 16;
}

TEST(Bmpsuite, SixteenBitPicturesKeepTheirValues) {
  REQUIRE_SUITE();
  for (const char* name : {"g/rgb16.bmp", "g/rgb16-565.bmp", "g/rgb16-565pal.bmp",
                           "g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp", "q/rgb16-231.bmp"}) {
    Loaded l(kSuite / name);
    ASSERT_EQ(l.result, 1) << name;
    int bpp = 0;
    EXPECT_EQ(l.buffer(), decode_plain(kSuite / name, &bpp)) << name;
  }
}

// The suite's 24-bit and 5.6.5 files show the same picture; the 16-bit one was rounded where
// the loader truncates, so each field may differ by one step.
TEST(Bmpsuite, TwentyFourAndSixteenBitFilesAgree) {
  REQUIRE_SUITE();
  Loaded converted(kSuite / "g/rgb24.bmp");
  Loaded stored(kSuite / "g/rgb16-565.bmp");
  ASSERT_EQ(converted.result, 1);
  ASSERT_EQ(stored.result, 1);
  ASSERT_EQ(converted.bytes(), stored.bytes());
  const auto* a = reinterpret_cast<const uint16_t*>(converted.bitmap.buffer);
  const auto* b = reinterpret_cast<const uint16_t*>(stored.bitmap.buffer);
  int far = 0;
  for (size_t i = 0; i < converted.bytes() / 2; ++i) {
    const int dr = std::abs((a[i] >> 11) - (b[i] >> 11));
    const int dg = std::abs(((a[i] >> 5) & 63) - ((b[i] >> 5) & 63));
    const int db = std::abs((a[i] & 31) - (b[i] & 31));
    if (std::max({dr, dg, db}) > 1) ++far;
  }
  EXPECT_EQ(far, 0);
  // Corners that tell an upside-down or shifted result: top left is red, bottom left black.
  EXPECT_EQ(a[0], 0xF800);
  EXPECT_EQ(a[63 * 127], 0);
}

TEST(Bmpsuite, EightBitLayoutsGiveTheSameIndices) {
  REQUIRE_SUITE();
  Loaded reference(kSuite / "g/pal8.bmp");
  ASSERT_EQ(reference.result, 1);
  int bpp = 0;
  EXPECT_EQ(reference.buffer(), decode_plain(kSuite / "g/pal8.bmp", &bpp));
  // The same picture stored top-down, with a larger header, an image size of 0, a gap before
  // the pixels or a larger palette.
  for (const char* name : {"g/pal8topdown.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8-0.bmp",
                           "q/pal8offs.bmp", "q/pal8oversizepal.bmp"}) {
    Loaded l(kSuite / name);
    ASSERT_EQ(l.result, 1) << name;
    EXPECT_EQ(l.buffer(), reference.buffer()) << name;
  }
  // Widths whose rows need padding.
  for (const char* name : {"g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp"}) {
    Loaded l(kSuite / name);
    ASSERT_EQ(l.result, 1) << name;
    EXPECT_EQ(l.buffer(), decode_plain(kSuite / name, &bpp)) << name;
  }
}
