# The WAV loader, built with the fuzzer's coverage so that it can steer by the loader's branches.
set(wav_loader_sources
    ${PROJECT_SOURCE_DIR}/src/audio/sound.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/audio/mixer.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/audio/mixer_log.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/audio/riff.cpp)
add_library(wav_fuzz_loader OBJECT ${wav_loader_sources})
target_compile_options(wav_fuzz_loader PRIVATE -fsanitize=fuzzer-no-link)
target_include_directories(wav_fuzz_loader PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(wav_fuzz_loader PUBLIC mw_platform PkgConfig::SDL2_MIXER)

mw_add_fuzzer(wav_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/wav_fuzz.cpp LIBS wav_fuzz_loader
              CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/wav)
