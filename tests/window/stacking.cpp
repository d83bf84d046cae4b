// Where a top-level window stands in the X server's stacking order; kept
// apart from the tests, since Xlib's macros clash with the test framework.
#include "stacking.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

int stackingPlace(void* pGtkWidget) {
    GdkWindow* pWindow = gtk_widget_get_window(static_cast<GtkWidget*>(pGtkWidget));
    if (pWindow == nullptr) return -1;
    Window wanted = gdk_x11_window_get_xid(pWindow);
    Display* pDisplay = gdk_x11_get_default_xdisplay();
    Window root, parent, *pChildren = nullptr;
    unsigned count = 0;
    if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &count)) return -1;
    int place = -1;
    for (unsigned i = 0; i < count; ++i)
        if (pChildren[i] == wanted) place = static_cast<int>(i);
    XFree(pChildren);
    return place;
}
