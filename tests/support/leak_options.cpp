// Linked into every test program of the sanitizer build: the leak check at exit leaves out the
// leaks of the libraries SDL loads for a real display (tests/lsan.supp), and only those.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the runtime asks for.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" MW_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
