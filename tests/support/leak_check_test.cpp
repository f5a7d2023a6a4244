// The leak check at exit must live through a dynamic TLS block that starts 16 bytes into a page,
// which clang 14's runtime takes for one with an old glibc's header (see MW_LSAN_OPTIONS): a
// library's block is steered there, and ctest sees whether the check at this program's exit ends
// well.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr uintptr_t PAGE = 4096, INTO_THE_PAGE = 16;
// The same size as the library's block, so that the allocator serves both from one size class;
// kept until the check (an array: nothing frees it at exit), so that it finds no leak of them.
constexpr size_t BLOCK_SIZE = 3 * sizeof(long), MOST = 100000;
void* taken[MOST];
size_t count = 0;

TEST(LeakCheck, LivesThroughATlsBlockSixteenBytesIntoAPage) {
  void* library = dlopen(MW_TLS_BLOCK_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto block_of = reinterpret_cast<long* (*)()>(dlsym(library, "tls_block"));
  ASSERT_NE(block_of, nullptr) << dlerror();
  // A size class hands out its blocks a fixed step apart: they are taken until the next one falls
  // where the library's will be made.
  taken[count++] = malloc(BLOCK_SIZE);
  taken[count++] = malloc(BLOCK_SIZE);
  const intptr_t step = intptr_t(taken[1]) - intptr_t(taken[0]);
  while (count < MOST && (uintptr_t(taken[count - 1]) + uintptr_t(step)) % PAGE != INTO_THE_PAGE)
    taken[count++] = malloc(BLOCK_SIZE);
  EXPECT_EQ(uintptr_t(block_of()) % PAGE, INTO_THE_PAGE) << "the block was not steered there";
}
}  // namespace
