// Linked into every test program of the sanitizer build: the leak check's options at exit (see
// MW_LSAN_OPTIONS in tests/CMakeLists.txt).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the runtime asks for.
extern "C" const char* __lsan_default_options() { return MW_LSAN_OPTIONS; }
