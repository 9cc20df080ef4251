// The pop-up of an open option menu: where its entries lie and the modal
// loop that runs while it is open. Back-end independent: the loop draws each
// level into a buffer of its own and hands it to a pop-up window of the
// frame's back-end.
#pragma once

#include <optional>
#include <vector>

#include "platform/gui/geometry.h"

class CFrame;
class COptionMenu;

inline constexpr int kMenuRowHeight = 18;
inline constexpr int kMenuSeparatorHeight = 7;

struct MenuLayout {
    CRect area;                // the pop-up window, window coordinates
    std::vector<CRect> cells;  // one per entry, window coordinates
};

// Entries stack in columns of getNbItemsPerColumn (all in one when 0), the
// columns side by side, each as wide as its widest entry needs.
MenuLayout layoutMenu(const COptionMenu& menu, CPoint corner);

struct MenuChoice {
    COptionMenu* menu;  // the menu or submenu chosen from
    long index;
};

// Opens menu's pop-up with its top-left corner at corner and tracks the
// pointer until an entry is chosen, or a press outside every open pop-up
// or Escape closes it (nothing). User-interface thread.
std::optional<MenuChoice> trackMenu(CFrame& frame, COptionMenu& menu, CPoint corner);
