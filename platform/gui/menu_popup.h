// The pop-up of an open option menu: where its entries lie and what it does
// with the events of the frame while it is open. Back-end independent: each
// level is drawn into a buffer of its own and handed to a pop-up window of
// the frame's back-end.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/geometry.h"
#include "platform/gui/window_backend.h"

class CFrame;
class COptionMenu;

inline constexpr int kMenuRowHeight = 18;
inline constexpr int kMenuSeparatorHeight = 7;

struct MenuLayout {
    CRect area;                // the pop-up window, window coordinates
    std::vector<CRect> cells;  // one per entry, window coordinates
};

// Entries stack in columns of getNbItemsPerColumn (all in one when 0), the
// columns side by side, each as wide as its widest entry needs; at scale 2
// every size but the hairlines doubles and the text is the 24-pixel face.
MenuLayout layoutMenu(const COptionMenu& menu, CPoint corner, int scale = 1);

// Where a pop-up of size width x height that would open at corner opens on
// screen (window coordinates; empty: anywhere): where it runs past the right
// or bottom edge it moves back until it fits, and past the left or top edge
// it moves forward, so every row is on the screen whenever the pop-up is no
// larger than it. flipRight: for a submenu, where its right edge lies when
// it opens on the left of its parent instead, taken when it does not fit on
// the right.
CPoint fitOnScreen(int width, int height, CPoint corner, const CRect& screen, std::optional<int> flipRight = {});

struct MenuChoice {
    COptionMenu* menu;  // the menu or submenu chosen from
    long index;
};

// An open menu's pop-ups, driven by the events the frame hands on across
// its idles (CFrame::popupMenu): hovering an entry lights it and opens its
// submenu, a press on an entry chooses it, a press outside every open
// pop-up or Escape closes it with no choice. User-interface thread.
class MenuSession {
public:
    explicit MenuSession(CFrame& frame);
    ~MenuSession();  // closes every pop-up; the frame shows again what they covered

    // Opens menu's pop-up with its top-left corner at corner; false when it
    // has no entries or no window can be made.
    bool open(COptionMenu& menu, CPoint corner);

    bool running() const { return !finished; }
    std::optional<MenuChoice> result() const { return choice; }

    void hover(CPoint where);
    void press(CPoint where);
    void key(int key);
    // Draws what changed into the pop-ups and presents it.
    void drawAndPresent();

private:
    struct Level {
        COptionMenu* menu = nullptr;
        MenuLayout layout;
        long parentEntry = -1;  // the entry of the level below that opened it
        long highlighted = -1;
        bool needsDrawing = true;          // the whole pop-up
        std::vector<long> changedEntries;  // or just these
        std::unique_ptr<PopupWindow> window;
        Framebuffer pixels;
    };

    bool openLevel(COptionMenu& menu, CPoint corner, long parentEntry, std::optional<int> flipRight = {});
    // The deepest open pop-up under where, and its entry there (-1 on the border).
    std::pair<long, long> hit(CPoint where) const;
    void openSubmenu(std::size_t levelIndex, long entry, COptionMenu& submenu);
    void closeFrom(std::size_t first);

    CFrame& frame;
    CRect screen;  // of the monitor the menu opened on; empty: unknown
    std::vector<Level> levels;
    std::optional<MenuChoice> choice;
    bool finished = false;
};
