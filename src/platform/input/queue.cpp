// The window's message queue: posted messages in order, then the quit request, then the timer.
// Like the system's, the quit request and the timer message are made when the queue is empty, so
// neither ever piles up.
#include "platform/demo/demo.h"
#include "platform/input/events.h"
#include "platform/input/messages.h"
#include "platform/time/clock.h"

namespace {
constexpr int QUEUE_CAPACITY = 1024;

struct Timer {
  bool active;
  uint32_t id;
  uint32_t period_ms;
  uint32_t last_tick;
};

Message queue[QUEUE_CAPACITY];
int queue_head = 0;
int queue_count = 0;
bool quit_pending = false;
int32_t quit_code = 0;
Timer timer;

bool timer_due(uint32_t now) { return timer.active && now - timer.last_tick >= timer.period_ms; }
}  // namespace

void queue_reset() {
  queue_head = 0;
  queue_count = 0;
  quit_pending = false;
  quit_code = 0;
  timer = Timer{};
}

// A full queue drops the new message, as the system's refuses a post.
void queue_push(uint32_t message, uint32_t wparam, int32_t lparam) {
  if (queue_count == QUEUE_CAPACITY) return;
  queue[(queue_head + queue_count) % QUEUE_CAPACITY] = Message{message, wparam, lparam};
  ++queue_count;
}

int queue_pending() { return queue_count + (quit_pending ? 1 : 0); }

// In a replay what the game posts comes back to it from the demo, where it was taken.
void platform_post_message(uint32_t message, uint32_t wparam, int32_t lparam) {
  if (!demo_replaying()) queue_push(message, wparam, lparam);
}

void platform_post_quit(int32_t exit_code) {
  if (demo_replaying()) return;
  quit_pending = true;
  quit_code = exit_code;
}

// One timer is all the game uses; setting another replaces it.
void platform_set_timer(uint32_t id, uint32_t period_ms) {
  timer = Timer{true, id, period_ms, ticks_live()};
}

namespace {
bool take_message(Message* out) {
  events_poll();
  if (queue_count > 0) {
    *out = queue[queue_head];
    queue_head = (queue_head + 1) % QUEUE_CAPACITY;
    --queue_count;
    return true;
  }
  if (quit_pending) {
    quit_pending = false;
    *out = Message{WM_QUIT, static_cast<uint32_t>(quit_code), 0};
    return true;
  }
  uint32_t now = ticks_live();
  if (timer_due(now)) {
    timer.last_tick = now;
    *out = Message{WM_TIMER, timer.id, 0};
    return true;
  }
  return false;
}
}  // namespace

bool platform_peek_message(Message* out) {
  if (demo_replaying()) return demo_replay_message(out);
  if (!take_message(out)) return false;
  demo_record_message(*out);
  return true;
}
