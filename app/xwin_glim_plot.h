// xwin_glim_plot.h - the control application's only door to the toolkit: one
// window holding one XY plot, rebuilt for each y range. Control thread only.
#pragma once

void xwin_init();
// Rebuilds the plot as a strip chart of n points with the y range low .. high.
void xwin_set_plot(int n, float low, float high);
// Draws the points as one polyline and lets the toolkit redraw.
void xwin_redraw_plot(int n, const float *x, const float *y);
void xwin_close();
void xwin_redraw();
// Services the window without asking for a redraw: pending exposures,
// resizes and a redraw still owed are handled. Called while the control
// thread waits for events.
void xwin_service();
// What the control thread waits on besides its event queue: the window's X
// connection (-1 without a window) and the milliseconds until xwin_service
// has work (0: now; -1: not before an X event or a new plot).
int xwin_wait_fd();
int xwin_service_due_ms();
