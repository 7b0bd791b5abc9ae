/*
 * glim.h - the whole application interface of the GLIM toolkit.
 *
 * GLIM draws an object tree of panels, text, buttons, plots and more with
 * immediate-mode OpenGL on Xlib/GLX. Coordinates are percent of the window:
 * x 0..100 left to right, y 0..100 top to bottom. Plain C interface: usable
 * from C and C++. Every toolkit call must come from one thread.
 */
#ifndef GLIM_H
#define GLIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Object model and object tree ------------------------------------- */

typedef struct GlimObject GlimObject;

/* ---- Window, GL context and start-up ---------------------------------- */

/* ---- Scene rendering --------------------------------------------------- */

/* ---- Update loop, event list and timers -------------------------------- */

/* ---- Panels ------------------------------------------------------------- */

/* ---- Fonts -------------------------------------------------------------- */

/* ---- Text objects and string layout ------------------------------------ */

/* ---- XY plot and strip chart -------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* GLIM_H */
