// A library with a dynamic TLS block of its own, as Mesa's OpenGL driver has: for the leak check's
// test.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the block itself.
thread_local long block[3];
extern "C" long* tls_block() { return block; }
