// A pop-up menu: entries, "-" separators and submenus, laid out in columns
// when setNbItemsPerColumn is given. A left or right press opens it as a
// pop-up window at the menu's rectangle (it may reach past the editor),
// driven by the frame's events across its idles; hovering an entry with a
// submenu opens that beside it; a click on an entry chooses it, a click
// outside every open pop-up or Escape closes it with no choice. A choice
// sets the owning (sub)menu's value to the entry index and reports that
// (sub)menu to its listener. The keyboard chooses nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/menu_popup.h"

class CFrame;
class COptionMenu;

// Told when a menu's pop-up closes, after the choice (if any) was reported.
class MenuCloseListener {
public:
    virtual ~MenuCloseListener() = default;
    virtual void menuClosed(CDrawContext* context, COptionMenu* menu) = 0;
};

enum OptionMenuStyle : long {
    kPopupStyle = 0x0200,
    kCheckStyle = 0x0400,          // a mark on the current entry
    kMultipleCheckStyle = 0x0401,  // a mark per entry, toggled by choosing it
    kNoTextStyle = 0x0800,         // the closed menu shows no text
    kNoDrawStyle = 0x1000,         // the closed menu draws nothing (the background shows its label)
};

class COptionMenu : public CControl {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenClicked = nullptr, long style = 0);
    ~COptionMenu() override;  // drops its references to its submenus

    bool addEntry(const char* text);                       // "-" adds a separator
    bool addEntry(COptionMenu* submenu, const char* title);  // takes a reference to submenu
    bool setEntry(long index, const char* text);           // false for an index outside the entries
    long getNbEntries() const { return long(entries.size()); }
    const char* getEntry(long index) const;                 // null outside the entries
    COptionMenu* getSubMenu(long index) const;
    bool isSeparator(long index) const;

    long getCurrent() const;               // the value as an entry index
    bool setCurrent(long index);           // the value; under kCheckStyle also the marked entry
    bool checkEntry(long index, bool state);  // kMultipleCheckStyle marks
    bool isCheckEntry(long index) const;   // whether entry index carries a mark
    void setNbItemsPerColumn(long count) { itemsPerColumn = count; }
    long getNbItemsPerColumn() const { return itemsPerColumn; }
    long getStyle() const { return style; }

    // The menu most recently chosen from, and its entry, after a pop-up.
    COptionMenu* getLastMenu() const { return lastMenu; }
    long getLastResult() const { return lastResult; }

    // Opens the pop-up at corner (window coordinates) in owner, which drives
    // it across its idles; false when it cannot open.
    bool popup(CFrame& owner, CPoint corner);
    // The pop-up closed: the choice goes to the chosen (sub)menu and its
    // listener, then the close listener is told.
    void takeChoice(CDrawContext* context, const std::optional<MenuChoice>& choice);
    void setCloseListener(MenuCloseListener* listener) { closeListener = listener; }

    void draw(CDrawContext* context) override;
    // A left or right press opens the pop-up below the menu's rectangle.
    void mouse(CDrawContext* context, CPoint& where) override;
    // A wheel step chooses nothing.
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

private:
    struct Entry {
        std::string text;
        COptionMenu* submenu = nullptr;  // referenced while the entry exists
        bool checked = false;
    };

    std::vector<Entry> entries;
    long itemsPerColumn = 0;  // 0: one column
    long style;
    COptionMenu* lastMenu = nullptr;
    long lastResult = -1;
    MenuCloseListener* closeListener = nullptr;
};
