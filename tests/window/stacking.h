// Where a top-level window stands in the X server's stacking order.
#ifndef QUINDLE_TESTS_STACKING_H
#define QUINDLE_TESTS_STACKING_H

// Place of the top-level window whose GTK widget is pGtkWidget among the
// root window's children, from the bottom; -1 when it is not mapped.
// Under Xvfb there is no window manager, so top-level windows are children
// of the root window.
int stackingPlace(void* pGtkWidget);

#endif
