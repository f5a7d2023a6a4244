// Preloaded into the real game that a test starts from the sanitizer build, and linked into the
// test programs that open a real display themselves. SDL unloads the
// OpenGL driver it loaded (Mesa's) when it shuts down, before the leak check runs at exit; the
// blocks that the driver's own data still points to then look leaked, under a module that is gone
// and that no suppression can name. Libraries stay loaded instead, as they do in a process that
// never unloads them, so that the leak check sees what is really left over.
extern "C" int dlclose(void*) { return 0; }
