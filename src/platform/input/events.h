// The window system's events, translated once for live play and for a replay alike.
#pragma once

// Takes the pending events: the window's in real mode, the controller's alone in scripted mode.
// In live play they become messages and key state; in a replay the keys do nothing but Escape,
// which stops it as the window's close and a signal do, and the window's own events (exposed,
// moved, resized) have their effect as always.
void events_poll();
