/*
 * Checks loading, row flipping and unloading of BMP pictures with small files built in memory. A
 * test encodes pixels given top row first, may bend header fields in the bytes, and hands them to
 * Loaded, which writes a temporary file, loads it and unloads the record when it goes out of
 * scope. Pictures of 16 and 24 bits are compared as 16-bit words, 8-bit ones as palette indices.
 * The global pixel_format steers the 24-bit conversion, so tests that switch it end by setting 16,
 * on which the other tests' expected values rest.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fixtures.h"
#include "graphics/bitmap.h"
#include "graphics/display.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Pixels top row first, as the file's blue, green, red bytes.
Bytes bgr(const std::vector<Rgb>& pixels) {
  Bytes b;
  for (const Rgb& p : pixels) b.insert(b.end(), {p.b, p.g, p.r});
  return b;
}

struct Loaded {
  // Zeroed, because the destructor unloads even after a refused load and must then find a null
  // buffer.
  Bitmap bitmap{};
  int32_t result = 0;
  explicit Loaded(const Bytes& file) {
    TempFile f(file);
    result = bitmap_load(&bitmap, f.path.c_str());
  }
  ~Loaded() { bitmap_unload(&bitmap); }
  // Only for a 16-bit result: an 8-bit buffer holds half the bytes copied here. The height of a
  // top-down picture stays negative in the record, hence abs: 4 x -3 gives 12 words. The call with
  // an argument in the tests is another function, which turns words into file bytes.
  std::vector<uint16_t> pixels16() const {
    const size_t n = size_t(bitmap.info_header.width) * size_t(std::abs(bitmap.info_header.height));
    std::vector<uint16_t> v(n);
    std::memcpy(v.data(), bitmap.buffer, n * 2);
    return v;
  }
};

// A 4 x 3 24-bit picture whose rows need no padding, and its pixels in 5.6.5.
const std::vector<Rgb> kPicture = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {8, 8, 8},      {16, 0, 0},
    {0, 16, 0},  {0, 0, 16},  {1, 2, 3},   {200, 100, 50},  {50, 100, 200}, {128, 128, 128},
};

// Expected values come from rgb_to_565, so comparisons with them check order and layout; the
// conversion itself is pinned by the written-out numbers in TwentyFourBitConversionInBothLayouts.
std::vector<uint16_t> picture_565() {
  std::vector<uint16_t> v;
  for (const Rgb& p : kPicture) v.push_back(uint16_t(rgb_to_565(p.r, p.g, p.b)));
  return v;
}

// The rows of a top-row-first byte picture in reverse order.
Bytes reverse_rows(const Bytes& pixels, size_t row) {
  Bytes out;
  // row counts bytes without padding. The index is unsigned, so it is tested before it is lowered:
  // 36 bytes in rows of 12 visit rows 2, 1, 0 and stop.
  for (size_t y = pixels.size() / row; y-- > 0;) {
    out.insert(out.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
  }
  return out;
}

}  // namespace

// Channels are cut down, not rounded: green 128 becomes 128 >> 2 = 32 in six bits but 128 >> 3 =
// 16 in five. So grey 7 keeps one step of green in 5.6.5 (7 >> 2 = 1, word 0x0020) and turns black
// in 5.5.5.
TEST(Bitmap, TwentyFourBitConversionInBothLayouts) {
  struct Case {
    Rgb colour;
    uint16_t p565, p555;
  } cases[] = {
      {{255, 128, 64}, (31 << 11) | (32 << 5) | 8, (31 << 10) | (16 << 5) | 8},
      {{255, 255, 255}, 0xFFFF, 0x7FFF},
      {{255, 0, 0}, 0xF800, 0x7C00},
      {{0, 255, 0}, 0x07E0, 0x03E0},
      {{0, 0, 255}, 0x001F, 0x001F},
      {{7, 3, 7}, 0, 0},  // as black, so transparent under colour key 0
      {{7, 7, 7}, 0x0020, 0},
  };
  std::vector<Rgb> row;
  for (const Case& c : cases) row.push_back(c.colour);
  const Bytes file = bmp_encode(int32_t(row.size()), 1, 24, bgr(row));  // 7 wide: unpadded
  for (int32_t format : {16, 15}) {
    // Must be set before the load, which is when the pixels are converted.
    pixel_format = format;
    Loaded l(file);
    ASSERT_EQ(l.result, 1);
    EXPECT_EQ(l.bitmap.info_header.bit_count, 16);
    // 7 pixels of 3 bytes make 21, while the converted buffer needs only 14 bytes; the field does
    // not give the buffer's size after a load.
    EXPECT_EQ(l.bitmap.info_header.image_size, 21u) << "the file's image size is kept";
    const std::vector<uint16_t> got = l.pixels16();
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(got[i], format == 15 ? cases[i].p555 : cases[i].p565)
          << "format " << format << " pixel " << i;
    }
  }
  pixel_format = 16;
}

TEST(Bitmap, BottomUpRowsComeOutTopRowFirst) {
  // 4 x 2: top row red, bottom row blue.
  const std::vector<Rgb> pixels = {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0},
                                   {0, 0, 255}, {0, 0, 255}, {0, 0, 255}, {0, 0, 255}};
  Loaded l(bmp_encode(4, 2, 24, bgr(pixels)));
  ASSERT_EQ(l.result, 1);
  const uint16_t red[4] = {0xF800, 0xF800, 0xF800, 0xF800};
  EXPECT_EQ(std::memcmp(l.bitmap.buffer, red, 8), 0);
  // Word 4 is the first pixel of the second row. The file stores the blue row first, so a loader
  // that did not turn the rows would put blue at word 0.
  EXPECT_EQ(l.pixels16()[4], 0x001F);
}

// Three rows of 2 bytes: the outer two swap and the middle one stays. No rows counts as success, a
// negative row length is refused, and the last comparison shows that neither call touched the
// image.
TEST(Bitmap, FlipRows) {
  uint8_t image[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(bitmap_flip_rows(image, 2, 3), 1);
  const uint8_t flipped[] = {5, 6, 3, 4, 1, 2};
  EXPECT_EQ(std::memcmp(image, flipped, sizeof image), 0);
  EXPECT_EQ(bitmap_flip_rows(image, 2, 0), 1);
  EXPECT_EQ(bitmap_flip_rows(image, -2, 3), 0);
  EXPECT_EQ(std::memcmp(image, flipped, sizeof image), 0);
}

// Stored 16-bit words are not converted, whatever the display's layout: 0x8000, whose top bit
// 5.5.5 has no use for, must survive in both.
TEST(Bitmap, SixteenBitValuesPassThroughInEitherLayout) {
  const std::vector<uint16_t> values = {0xFFFF, 0x8000, 0x0001, 0x7C1F, 0x1234, 0x0000};
  for (bool padded : {false, true}) {  // 3 wide: padded rows carry 2 extra bytes
    for (int32_t format : {16, 15}) {
      pixel_format = format;
      Loaded l(bmp_encode(3, 2, 16, pixels16(values), padded));
      ASSERT_EQ(l.result, 1);
      EXPECT_EQ(l.bitmap.info_header.bit_count, 16);
      EXPECT_EQ(l.pixels16(), values) << "padded " << padded << " format " << format;
    }
  }
  pixel_format = 16;
}

// The same picture takes 24 bytes padded and 18 packed, and both must load alike. The second row
// uses 8, the smallest value that survives the cut to five bits, so pixels read from a shifted
// position show up as wrong words.
TEST(Bitmap, PaddedTwentyFourBitRows) {
  // 3 wide: 9 bytes of pixels, 12 in the file.
  const std::vector<Rgb> pixels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                   {8, 0, 0},   {0, 8, 0},   {0, 0, 8}};
  std::vector<uint16_t> expected;
  for (const Rgb& p : pixels) expected.push_back(uint16_t(rgb_to_565(p.r, p.g, p.b)));
  Loaded padded(bmp_encode(3, 2, 24, bgr(pixels), true));
  ASSERT_EQ(padded.result, 1);
  EXPECT_EQ(padded.pixels16(), expected);
  Loaded packed(bmp_encode(3, 2, 24, bgr(pixels), false));
  ASSERT_EQ(packed.result, 1);
  EXPECT_EQ(packed.pixels16(), expected);
}

TEST(Bitmap, TopDownFilesKeepTheirRowOrder) {
  const std::vector<uint16_t> values = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 x 3, padded rows
  Bytes file16 = bmp_encode(3, 3, 16, reverse_rows(pixels16(values), 6), true);
  // A negative height marks rows stored top first. The encoder writes them bottom first, so the
  // rows were reversed beforehand to give the file the order this height promises.
  put_le32(file16, BMP_HEIGHT_FIELD, uint32_t(-3));
  Loaded l16(file16);
  ASSERT_EQ(l16.result, 1);
  EXPECT_EQ(l16.pixels16(), values);

  Bytes file24 = bmp_encode(4, 3, 24, reverse_rows(bgr(kPicture), 12));
  put_le32(file24, BMP_HEIGHT_FIELD, uint32_t(-3));
  Loaded l24(file24);
  ASSERT_EQ(l24.result, 1);
  EXPECT_EQ(l24.bitmap.info_header.height, -3);
  EXPECT_EQ(l24.pixels16(), picture_565());
}

TEST(Bitmap, ImageSizeAndPlacementThatTheGameDoesNotWrite) {
  struct Case {
    const char* what;
    // Changes the encoded file in place; the loop encodes a fresh one for each case, so changes do
    // not add up.
    void (*bend)(Bytes&);
  } cases[] = {
      {"as written", [](Bytes&) {}},
      {"image size 0", [](Bytes& b) { put_le32(b, BMP_IMAGE_SIZE_FIELD, 0); }},
      {"image size too small", [](Bytes& b) { put_le32(b, BMP_IMAGE_SIZE_FIELD, 5); }},
      {"image size near 4 GiB", [](Bytes& b) { put_le32(b, BMP_IMAGE_SIZE_FIELD, 0xFFFFFFF0u); }},
      {"bytes after the pixels", [](Bytes& b) { b.insert(b.end(), 100, 0xEE); }},
      {"pixel offset 0, pixels last", [](Bytes& b) { put_le32(b, BMP_OFFSET_FIELD, 0); }},
      {"pixel offset past the end, pixels last",
       [](Bytes& b) { put_le32(b, BMP_OFFSET_FIELD, 0xFFFFFFFFu); }},
      {"a gap before the pixels",
       [](Bytes& b) {
         // The offset moves along with the 30 filler bytes; reading straight after the headers
         // would take 0xEE bytes for pixels.
         b.insert(b.begin() + BMP_HEADERS, 30, 0xEE);
         put_le32(b, BMP_OFFSET_FIELD, BMP_HEADERS + 30);
       }},
  };
  for (const Case& c : cases) {
    Bytes file = bmp_encode(4, 3, 24, bgr(kPicture));
    c.bend(file);
    Loaded l(file);
    ASSERT_EQ(l.result, 1) << c.what;
    EXPECT_EQ(l.pixels16(), picture_565()) << c.what;
  }
}

TEST(Bitmap, EightBitFilesKeepIndicesAndTheirPalette) {
  const Bytes indices = {0, 1, 1, 0, 1, 0, 0, 1};  // 4 x 2
  Bytes file = bmp_encode(4, 2, 8, indices);
  const Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0};  // blue, green, red, reserved
  // The two entries take 8 bytes between headers and pixels, so the pixel offset has to grow by as
  // much.
  file.insert(file.begin() + BMP_HEADERS, palette.begin(), palette.end());
  put_le32(file, BMP_OFFSET_FIELD, uint32_t(BMP_HEADERS + palette.size()));
  put_le32(file, BMP_COLOURS_USED_FIELD, 2);
  Loaded l(file);
  ASSERT_EQ(l.result, 1);
  EXPECT_EQ(l.bitmap.info_header.bit_count, 8);
  EXPECT_EQ(std::memcmp(l.bitmap.buffer, indices.data(), indices.size()), 0);
  const PaletteEntry& e0 = l.bitmap.palette[0];
  EXPECT_EQ(e0.red, 30);
  EXPECT_EQ(e0.green, 20);
  EXPECT_EQ(e0.blue, 10);
  EXPECT_EQ(e0.flags, 4);
  EXPECT_EQ(l.bitmap.palette[1].red, 60);
  EXPECT_EQ(l.bitmap.palette[2].red, 0) << "the file holds two entries";
  // The flags are set even in entries the file does not hold, and in those it does they replace
  // the stored reserved byte of 0.
  EXPECT_EQ(l.bitmap.palette[255].flags, 4);
}

// Each case spoils a picture that loads when left alone, with 36 bytes of pixels. A fourth row,
// for instance, would need 48. A refusal must return 0 and leave no buffer behind.
TEST(Bitmap, RefusedFiles) {
  struct Case {
    const char* what;
    void (*bend)(Bytes&);
  } cases[] = {
      {"not BM",
       [](Bytes& b) {
         b[0] = 'B';
         b[1] = 'A';
       }},
      {"32 bits", [](Bytes& b) { put_le16(b, BMP_BITS_FIELD, 32); }},
      {"4 bits", [](Bytes& b) { put_le16(b, BMP_BITS_FIELD, 4); }},
      {"1 bit", [](Bytes& b) { put_le16(b, BMP_BITS_FIELD, 1); }},
      {"0 bits", [](Bytes& b) { put_le16(b, BMP_BITS_FIELD, 0); }},
      {"run-length compressed", [](Bytes& b) { put_le32(b, BMP_COMPRESSION_FIELD, 4); }},
      {"bit fields on 24 bits", [](Bytes& b) { put_le32(b, BMP_COMPRESSION_FIELD, 3); }},
      {"pixels cut short", [](Bytes& b) { b.pop_back(); }},
      {"headers cut short", [](Bytes& b) { b.resize(30); }},
      {"file header only", [](Bytes& b) { b.resize(14); }},
      {"width 0", [](Bytes& b) { put_le32(b, BMP_WIDTH_FIELD, 0); }},
      {"negative width", [](Bytes& b) { put_le32(b, BMP_WIDTH_FIELD, uint32_t(-4)); }},
      {"height 0", [](Bytes& b) { put_le32(b, BMP_HEIGHT_FIELD, 0); }},
      {"lowest height", [](Bytes& b) { put_le32(b, BMP_HEIGHT_FIELD, uint32_t(INT32_MIN)); }},
      {"more rows than the file holds", [](Bytes& b) { put_le32(b, BMP_HEIGHT_FIELD, 4); }},
      {"absurd size",
       [](Bytes& b) {
         put_le32(b, BMP_WIDTH_FIELD, 3000000);
         put_le32(b, BMP_HEIGHT_FIELD, 2000000);
       }},
      {"sides near 4 GiB of pixels",
       [](Bytes& b) {
         // Width times height times 3 bytes is about 1.4e19, more than a signed 64-bit number
         // holds, so a size check that multiplies first could wrap round and pass.
         put_le32(b, BMP_WIDTH_FIELD, 0x7FFFFFFF);
         put_le32(b, BMP_HEIGHT_FIELD, 0x7FFFFFFF);
         put_le32(b, BMP_IMAGE_SIZE_FIELD, 0xFFFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    Bytes file = bmp_encode(4, 3, 24, bgr(kPicture));
    c.bend(file);
    Loaded l(file);
    EXPECT_EQ(l.result, 0) << c.what;
    EXPECT_EQ(l.bitmap.buffer, nullptr) << c.what;
  }
}

// A picture read or refused leaves no file open: the game loads hundreds of them.
TEST(Bitmap, EveryLoadClosesItsFile) {
  const auto open_files = [] {
    // Listing the folder opens a descriptor of its own, but it is counted both before and after
    // and cancels out. This needs Linux's /proc.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  Bytes compressed = bmp_encode(4, 3, 24, bgr(kPicture));
  put_le32(compressed, BMP_COMPRESSION_FIELD, 4);
  for (const Bytes& file : {bmp_encode(4, 3, 24, bgr(kPicture)), compressed}) {
    TempFile f(file);
    const auto before = open_files();
    Bitmap b{};
    bitmap_load(&b, f.path.c_str());
    // Counted before the unload, so the load itself must have closed the file, for the good
    // picture and the refused one alike.
    EXPECT_EQ(open_files(), before);
    bitmap_unload(&b);
  }
}

TEST(Bitmap, MissingFileLeavesTheRecordAlone) {
  Bitmap b{};
  // A mark that a failed open must leave in place: the record may be written only once the file is
  // open.
  b.file_header.type = 0x1234;
  EXPECT_EQ(bitmap_load(&b, "images\\no such picture.bmp"), 0);
  EXPECT_EQ(b.file_header.type, 0x1234);
  EXPECT_EQ(b.buffer, nullptr);
}

TEST(Bitmap, UnloadOfAnEmptyRecordAndTwice) {
  Bitmap empty{};
  EXPECT_EQ(bitmap_unload(&empty), 1);
  Loaded l(bmp_encode(4, 3, 24, bgr(kPicture)));
  ASSERT_EQ(l.result, 1);
  EXPECT_EQ(bitmap_unload(&l.bitmap), 1);
  EXPECT_EQ(l.bitmap.buffer, nullptr);
  // The first unload cleared the buffer pointer, which lets this one succeed with nothing to free;
  // the destructor of l then makes a third call.
  EXPECT_EQ(bitmap_unload(&l.bitmap), 1);
}
