// Menus built from tables: one row per entry, in the order shown.  Exports
// MenuEntry and menuOf.
#ifndef QUINDLE_GUI_MENUS_H
#define QUINDLE_GUI_MENUS_H

#include <wx/menu.h>

#include <cstddef>

// One entry of a menu table.
struct MenuEntry {
    int id; // 0: a separator
    const char* label;
    const char* help; // shown in the status bar while the entry is highlighted
};

// A new menu holding the entries in order.
template <size_t n> wxMenu* menuOf(const MenuEntry (&entries)[n]) {
    wxMenu* pMenu = new wxMenu;
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0)
            pMenu->AppendSeparator();
        else
            pMenu->Append(entry.id, entry.label, entry.help);
    }
    return pMenu;
}

#endif
