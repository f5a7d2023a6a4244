# The demo reader's own source is built a second time with coverage for the fuzzer to steer by.
add_library(mw_demo_file_fuzzed STATIC ${PROJECT_SOURCE_DIR}/src/platform/demo/demo_file.cpp)
target_compile_options(mw_demo_file_fuzzed PRIVATE -fsanitize=fuzzer-no-link)
target_include_directories(mw_demo_file_fuzzed PUBLIC ${PROJECT_SOURCE_DIR}/src)

mw_add_fuzzer(demo_fuzz
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/demo_fuzz.cpp
  LIBS mw_demo_file_fuzzed
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/demo)
