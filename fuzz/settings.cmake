# The settings' and the state's reader is built a second time with coverage for the fuzzer to
# steer by, over the same patched toml++ as the game's.
add_library(mw_settings_fuzzed STATIC ${PROJECT_SOURCE_DIR}/src/shell/settings.cpp)
target_compile_options(mw_settings_fuzzed PRIVATE -fsanitize=fuzzer-no-link)
target_include_directories(mw_settings_fuzzed PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mw_settings_fuzzed PUBLIC mw_game PRIVATE mw_toml)

mw_add_fuzzer(settings_fuzz
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/settings_fuzz.cpp
  LIBS mw_settings_fuzzed
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/settings)
