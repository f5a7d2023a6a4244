# The loader's own sources are built a second time with coverage for the fuzzer to steer by.
file(GLOB bitmap_fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/graphics/*.cpp)
add_library(mw_graphics_fuzzed STATIC ${bitmap_fuzz_sources})
target_compile_options(mw_graphics_fuzzed PRIVATE -fsanitize=fuzzer-no-link)
target_link_libraries(mw_graphics_fuzzed PUBLIC mw_platform)

mw_add_fuzzer(bitmap_fuzz
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/bitmap_fuzz.cpp
  LIBS mw_graphics_fuzzed
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/bitmap)
