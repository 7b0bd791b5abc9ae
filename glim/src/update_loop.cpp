// update_loop.cpp - the toolkit's pump: GlimUpdateCheck and GlimMainLoop
// with their event handling and redraw pacing, the two timer services and
// the event list. Time comes from clock.cpp; reading X events is
// window_x11.cpp's; drawing is the renderer's (scene.cpp, render_quality.cpp);
// keys and clicks go to keyboard.cpp and mouse.cpp.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>

namespace {

// GlimUpdateCheck redraws only when strictly more than this many seconds have passed since the
// last redraw, and Glim_Update_Due_In uses the same limit when it works out when to wake.
constexpr double kRedrawSpacing = 0.1;
// GlimMainLoop stops reading window events once this many seconds have passed since the stamp
// taken after drawing, so a flood of events cannot hold off the next redraw; whatever is left is
// read on the next pass.
constexpr double kEventBudget = 0.25;
constexpr float kIdleSleep = 0.1f;
// After a draw, GlimDisplayFunct skips 501 unchanged calls (Glim_nondraws counts 0 up to 501) and
// draws on the 502nd even though nothing changed.
constexpr int kMaxSkippedDraws = 500;
// Weight of the newest sample in the frame-period moving average: a period of 0.05 with a new
// sample of 0.15 becomes 0.1*0.15 + 0.9*0.05 = 0.06.
constexpr double kFrameSmoothing = 0.1;

// One entry of glim_timer_queue; callback gets user back when the timer fires.
struct OneShotTimer {
  int id;
  double due; // toolkit clock
  void (*callback)(void *user);
  void *user;
};
// Kept in ascending order of due, so the front is always the next timer to fire.
std::list<OneShotTimer> glim_timer_queue;
// Next id handed out by Glim_Set_Timer; reset_timers_and_events sets it back to 0.
int glim_timer_id = 0;

// Singly linked list of repeating timers, sorted by due in epoch seconds, earliest first.
GlimTimer *glim_timers = nullptr;

// FIFO of event items: the head is taken first, the tail gets new items, and the tail is null
// exactly when the head is.
GlimEventItem *glim_event_list_head = nullptr;
GlimEventItem *glim_event_list_tail = nullptr;
// Items given back by glim_pop_event or glim_free_event_item, reused by glim_push_event before any
// new allocation.
GlimEventItem *glim_event_free_list = nullptr;

// The sample is the time from since until now; the first sample, seen while the period is still 0,
// is taken whole instead of averaged.
void note_frame_period(double since) {
  const double d = glim_report_time() - since;
  GLIM_FRAME_PERIOD = GLIM_FRAME_PERIOD == 0.0
                          ? d
                          : kFrameSmoothing * d + (1.0 - kFrameSmoothing) * GLIM_FRAME_PERIOD;
}

// Draws once one quality level above the last scene, leaving the level and
// the adaptation as they were.
void idle_upgrade_draw() {
  const int saved_level = glim_render_qual_level;
  const int saved_suspend = glim_suspend_quality_adjustments;
  glim_render_qual_level = glim_last_render_quality + 1;
  glim_suspend_quality_adjustments = 1;
  // Marking the display changed makes GlimDisplayFunct really draw instead of counting a skip.
  Glim_Display_Changed = 1;
  GlimDisplayFunct();
  Glim_Display_Changed = 0;
  glim_render_qual_level = saved_level;
  glim_suspend_quality_adjustments = saved_suspend;
}

void map_once() {
  glim::detail::map_window();
  Glim_windowmapped_state = 1;
  // Backdating the last redraw by a second makes the first pump pass see more than kRedrawSpacing
  // elapsed, so a pending change is drawn at once.
  glim_last_redraw_time = glim_report_time() - 1.0;
}

} // namespace

namespace glim::detail {

// GlimMainLoop passes viewport_from_event true, so the viewport takes the raw event size;
// GlimUpdateCheck passes false, so it takes the clamped size.
void handle_window_event(const WindowEvent &ev, bool viewport_from_event) {
  switch (ev.type) {
  case WindowEvent::KeyDown:
    if (Glim_showkey) {
      std::printf("Key=%d\n", static_cast<int>(ev.keysym));
    }
    Glim_handle_key_input(static_cast<int>(ev.keysym));
    break;
  case WindowEvent::KeyUp:
    Glim_handle_key_release(static_cast<int>(ev.keysym));
    break;
  case WindowEvent::ButtonDown:
    Glim_MousePixX = ev.x;
    Glim_MousePixY = ev.y;
    Glim_handle_mouse_click(0, ev.button);
    if (ev.button == 2) {
      glim_paste_textbuf(); // the middle button pastes where the press put the cursor
    }
    break;
  case WindowEvent::ButtonUp:
    Glim_MousePixX = ev.x;
    Glim_MousePixY = ev.y;
    Glim_handle_mouse_click(1, ev.button);
    break;
  case WindowEvent::PointerMove: {
    // The handler works at the new position, with the movement since the last.
    const int dx = ev.x - Glim_MousePixX;
    const int dy = ev.y - Glim_MousePixY;
    Glim_MousePixX = ev.x;
    Glim_MousePixY = ev.y;
    Glim_handle_mouse_move(dx, dy);
    break;
  }
  case WindowEvent::Resize:
    // The areas are computed in long so that two large window sizes cannot overflow an int when
    // multiplied.
    if (static_cast<long>(ev.width) * ev.height <
        static_cast<long>(GlimWindowSizeX) * GlimWindowSizeY) {
      glim_highest_qual_tried = 0; // a smaller window may afford more quality
    }
    // Sizes are kept at 2 pixels or more: a resize to 0x300 stores 2x300.
    GlimWindowSizeX = std::max(ev.width, 2);
    GlimWindowSizeY = std::max(ev.height, 2);
    if (Glim_verbose) {
      std::printf("Resized window %d %d\n", GlimWindowSizeX, GlimWindowSizeY);
    }
    if (viewport_from_event) {
      set_viewport(ev.width, ev.height);
    } else {
      set_viewport(GlimWindowSizeX, GlimWindowSizeY);
    }
    Glim_Display_Changed = 1;
    break;
  case WindowEvent::Exposed:
    Glim_Display_Changed = 1;
    break;
  case WindowEvent::CloseRequest:
    // With a kill callback registered on the outer window, that callback decides what a close
    // means; without one the process exits with status 0.
    if (GlimOuterWindow != nullptr && GlimOuterWindow->callback != nullptr) {
      GlimOuterWindow->callback(GlimOuterWindow->callback_param);
    } else {
      std::exit(0);
    }
    break;
  case WindowEvent::Other:
    break;
  }
}

} // namespace glim::detail

// ---- the pump ----

void GlimDisplayFunct(void) {
  // Nothing changed and the skip limit not yet passed: count the skip and draw nothing.
  if (Glim_Display_Changed == 0 && Glim_nondraws <= kMaxSkippedDraws) {
    ++Glim_nondraws;
    return;
  }
  GlimDrawAll(1);
  if (Glim_verbose > 1 && Glim_snifferrors(3) > 0) {
    std::printf("OGL Error: Drawing objects.\n");
  }
  Glim_Display_Changed = 0;
  Glim_nondraws = 0;
}

// One non-blocking pump pass for applications that run their own loop: map the window the first
// time, read every pending event, redraw at most once per kRedrawSpacing (or do an idle quality
// upgrade), snap a movie frame, then fire due one-shot timers.
void GlimUpdateCheck(void) {
  if (!Glim_windowmapped_state) {
    map_once();
  }
  glim::detail::hover_check();
  // All pending events are handled before the redraw check, so the frame drawn shows their
  // effects.
  while (glim::detail::window_events_pending()) {
    glim::detail::handle_window_event(glim::detail::next_window_event(), false);
  }
  const double now = glim_report_time();
  if (now - glim_last_redraw_time > kRedrawSpacing) {
    if (Glim_Display_Changed > 0) {
      glim_last_redraw_time = now;
      // Blending is switched on only for this draw and off again right after it.
      if (BLEND) {
        glim::detail::set_blending(true);
      }
      GlimDisplayFunct();
      if (BLEND) {
        glim::detail::set_blending(false);
      }
      Glim_Display_Changed = 0;
      note_frame_period(glim_last_redraw_time);
    } else if (glim::detail::idle_upgrade_allowed(now - glim_last_redraw_time)) {
      glim_last_redraw_time = now;
      idle_upgrade_draw();
    }
  }
  if (glim::detail::movie_mode_on()) {
    glim::detail::snap_movie_frame();
  }
  glim_check_timer();
}

// Runs for ever; it leaves only through a close request that exits or through a callback that ends
// the process. Each pass draws, upgrades or sleeps, then reads events within kEventBudget, snaps a
// movie frame and fires due one-shot timers.
void GlimMainLoop(void) {
  map_once();
  if (glim::detail::startup_options().test_play) {
    glim::detail::start_test_playback("glim_test_capture.xml");
  }
  for (;;) {
    glim::detail::hover_check();
    const double now = glim_report_time();
    if (Glim_Display_Changed > 0) {
      glim_last_redraw_time = now;
      GlimDisplayFunct();
      Glim_Display_Changed = 0;
      note_frame_period(glim_last_redraw_time);
    } else if (glim::detail::idle_upgrade_allowed(now - glim_last_redraw_time)) {
      glim_last_redraw_time = now;
      idle_upgrade_draw();
    } else {
      glim_sleep(kIdleSleep);
    }
    // The stamp is taken again after drawing or sleeping, so the event budget counts only event
    // time, and the next pass's idle check measures from here.
    glim_last_redraw_time = glim_report_time();
    while (glim::detail::window_events_pending() &&
           glim_report_time() - glim_last_redraw_time < kEventBudget) {
      glim::detail::handle_window_event(glim::detail::next_window_event(), true);
    }
    if (glim::detail::movie_mode_on()) {
      glim::detail::snap_movie_frame();
    }
    if (!glim_timer_queue.empty()) {
      glim_check_timer();
    }
  }
}

// Setting the time to -1 makes the next check see more than kRedrawSpacing elapsed; it does not
// mark the display changed, so only a pending change or an idle upgrade will draw.
void Glim_Force_Redraw(void) { glim_last_redraw_time = -1.0; }

// Seconds until the pump next has work: 0 before mapping or with events waiting, -1 when nothing
// is scheduled. Example: last redraw at 10.00, display changed, now 10.03 gives 10.1005 - 10.03 =
// 0.0705.
double Glim_Update_Due_In(void) {
  if (!Glim_windowmapped_state || glim::detail::window_events_pending()) {
    return 0.0;
  }
  // The pump acts once the time since the last redraw is strictly above a
  // limit: wake a little after it.
  constexpr double kPastLimit = 0.0005;
  const double now = glim_report_time();
  double due = -1.0;
  // Keeps the smallest wait seen; a time already past counts as 0, and -1 means nothing has been
  // considered yet.
  const auto consider = [&](double at) {
    const double d = std::max(0.0, at - now);
    if (due < 0.0 || d < due) {
      due = d;
    }
  };
  if (Glim_Display_Changed > 0) {
    consider(glim_last_redraw_time + kRedrawSpacing + kPastLimit);
  } else if (glim::detail::idle_upgrade_allowed(glim::detail::kIdleUpgradeDelay + 1.0)) {
    // The wake time is the later of kRedrawSpacing and kIdleUpgradeDelay after the last redraw,
    // plus the small margin.
    consider(glim_last_redraw_time + std::max(kRedrawSpacing, glim::detail::kIdleUpgradeDelay) +
             kPastLimit);
  }
  if (!glim_timer_queue.empty()) {
    // The queue is sorted, so its front is the earliest one-shot timer.
    consider(glim_timer_queue.front().due);
  }
  return due;
}

double Glim_Report_Frame_Period(void) { return GLIM_FRAME_PERIOD; }

void Glim_UpdateMousePosition(int x, int y) {
  Glim_MousePixX = x;
  Glim_MousePixY = y;
}

void Glim_UpdateMouse(int x, int y, int state) {
  Glim_UpdateMousePosition(x, y);
  // Always reports button 1; state is passed on as the click state, which handle_window_event
  // gives as 0 for a press and 1 for a release.
  Glim_handle_mouse_click(state, 1);
}

// ---- one-shot timers (toolkit clock) ----

int Glim_Set_Timer(void (*callback)(void *user), void *user, double delay) {
  // Due on the toolkit clock; a delay of 0 or less makes the timer fire on the next
  // glim_check_timer.
  const OneShotTimer timer{glim_timer_id++, glim_report_time() + delay, callback, user};
  // Inserting before the first strictly later timer keeps equal due times in the order they were
  // set.
  auto pos = std::find_if(glim_timer_queue.begin(), glim_timer_queue.end(),
                          [&](const OneShotTimer &t) { return t.due > timer.due; });
  glim_timer_queue.insert(pos, timer);
  return timer.id;
}

void glim_check_timer(void) {
  const double now = glim_report_time();
  // now is read once, and each timer is removed before its callback runs, so a callback may set or
  // fire timers without disturbing this loop; ones due later than now wait for a later call.
  while (!glim_timer_queue.empty() && glim_timer_queue.front().due <= now) {
    const OneShotTimer timer = glim_timer_queue.front();
    glim_timer_queue.pop_front();
    timer.callback(timer.user);
  }
}

// ---- repeating timers (seconds since the epoch) ----

GlimTimer *glim_set_timer(void (*callback)(void *user, int remaining), void *user, double interval,
                          double repeats) {
  // remaining counts the repeats still to come and -1 repeats for ever; with repeats 2 the
  // callback runs three times, getting 2, 1 and 0, after which the timer is freed.
  auto *timer = static_cast<GlimTimer *>(std::calloc(1, sizeof(GlimTimer)));
  timer->due = glim::detail::clock_epoch_seconds() + interval;
  timer->interval = interval;
  timer->remaining = repeats;
  timer->callback = callback;
  timer->user = user;
  glim_queue_timer(timer);
  return timer;
}

void glim_queue_timer(GlimTimer *timer) {
  GlimTimer **link = &glim_timers;
  // Walking past every timer with due <= this one puts it after equal due times, so they fire in
  // the order queued.
  while (*link != nullptr && (*link)->due <= timer->due) {
    link = &(*link)->next;
  }
  timer->next = *link;
  *link = timer;
}

// Unlinks and frees the timer; a pointer that is not in the list is left alone and not freed.
void glim_cancel_timer(GlimTimer *timer) {
  for (GlimTimer **link = &glim_timers; *link != nullptr; link = &(*link)->next) {
    if (*link == timer) {
      *link = timer->next;
      std::free(timer);
      return;
    }
  }
}

void glim_timers_do(void) {
  const double now = glim::detail::clock_epoch_seconds();
  // A timer without a positive interval would be due for ever within this
  // call; it waits for the next call instead.
  GlimTimer *later = nullptr;
  while (glim_timers != nullptr && glim_timers->due <= now) {
    GlimTimer *t = glim_timers;
    glim_timers = t->next;
    t->next = nullptr;
    t->callback(t->user, static_cast<int>(t->remaining));
    if (t->remaining > 0 || t->remaining == -1) {
      if (t->remaining > 0) {
        t->remaining -= 1;
      }
      // Due moves on from the previous due, not from now, so a late call catches up: interval 1,
      // due 10, now 12.5 fires at 10, 11 and 12 within this call.
      t->due += t->interval;
      if (t->interval <= 0) {
        t->next = later;
        later = t;
      } else {
        glim_queue_timer(t);
      }
    } else {
      std::free(t);
    }
  }
  // Timers held back because their interval is not positive go back into the list only now, after
  // the firing loop.
  while (later != nullptr) {
    GlimTimer *t = later;
    later = t->next;
    glim_queue_timer(t);
  }
}

// Throbs a text object's alpha in tenths: from 1.0 it falls by 0.1 per call to the bottom, steps
// by 0.05 onto a half tenth, climbs by 0.1 to 0.95, then reaches 1.0 and falls again; an alpha on
// neither grid restarts at 0.9, and the last call (remaining 0) leaves it opaque.
void glim_text_throb_func(void *text_object, int remaining) {
  auto *obj = static_cast<GlimObject *>(text_object);
  float a = obj->color[3];
  constexpr float kTolerance = 1e-4f;
  if (remaining == 0) {
    a = 1.0f;
  } else {
    const float tenths = 10.0f * a;
    const float f = tenths - std::floor(tenths);
    if (std::fabs(f) < kTolerance || std::fabs(f - 1.0f) < kTolerance) {
      a = a > 0.1f ? a - 0.1f : a + 0.05f;
    } else if (std::fabs(f - 0.5f) < kTolerance) {
      a = a < 0.9f ? a + 0.1f : a + 0.05f;
    } else {
      a = 0.9f;
    }
  }
  obj->color[3] = a;
}

// ---- event list ----

GlimEventItem *glim_push_event(void) {
  // A recycled item keeps the contents it had before; only calloc'd new items start zeroed, and
  // only next is reset here.
  GlimEventItem *item = glim_event_free_list;
  if (item != nullptr) {
    glim_event_free_list = item->next;
  } else {
    item = static_cast<GlimEventItem *>(std::calloc(1, sizeof(GlimEventItem)));
  }
  item->next = nullptr;
  if (glim_event_list_tail != nullptr) {
    glim_event_list_tail->next = item;
  } else {
    glim_event_list_head = item;
  }
  glim_event_list_tail = item;
  return item;
}

// The returned item is already on the free list, so it stays valid only until the next
// glim_push_event reuses it.
GlimEventItem *glim_pop_event(void) {
  GlimEventItem *item = glim_event_list_head;
  if (item == nullptr) {
    return nullptr;
  }
  glim_event_list_head = item->next;
  if (glim_event_list_head == nullptr) {
    glim_event_list_tail = nullptr;
  }
  glim_free_event_item(item);
  return item;
}

// Only for items already off the event list; it goes to the front of the free list for reuse.
void glim_free_event_item(GlimEventItem *item) {
  item->next = glim_event_free_list;
  glim_event_free_list = item;
}

// Frees all timers and every event item, both queued and free (popped items included, since they
// sit on the free list), and restarts timer ids at 0.
void glim::detail::reset_timers_and_events() {
  glim_timer_queue.clear();
  glim_timer_id = 0;
  while (glim_timers != nullptr) {
    GlimTimer *t = glim_timers;
    glim_timers = t->next;
    std::free(t);
  }
  for (GlimEventItem **list : {&glim_event_list_head, &glim_event_free_list}) {
    while (*list != nullptr) {
      GlimEventItem *item = *list;
      *list = item->next;
      std::free(item);
    }
  }
  glim_event_list_tail = nullptr;
}
