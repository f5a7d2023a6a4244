// The signals that ask the program to end, taken as the window's close.
#pragma once

// SIGINT, SIGTERM and SIGHUP are taken from here on (real mode), SIGPIPE ignored.
void signals_start();
// The signal that came since the last call, named; null when none did.
const char* signals_take();
