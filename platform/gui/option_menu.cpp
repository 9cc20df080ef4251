/*
 * Keeps a menu's entries and current index, and carries a choice from the pop-up back to the
 * listeners. A press goes through mouse to popup, which hands the menu to the frame; takeChoice
 * receives the outcome once the pop-up has closed. The current entry lives in the control's value
 * as a float index, so the closed menu's text and the single check mark follow the same number.
 */
#include "platform/gui/option_menu.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

COptionMenu::COptionMenu(const CRect& rect, CControlListener* owner, long controlTag, CBitmap* bitmap, CBitmap*,
                         long menuStyle)
    : CControl(rect, owner, controlTag, bitmap), style(menuStyle)
{
    // An empty menu has the range 0 to 0; addEntry raises the top to the last index, so three
    // entries give 2.
    vmax = 0.0f;
}

COptionMenu::~COptionMenu()
{
    // Gives back the reference addEntry took for each submenu.
    for (Entry& entry : entries)
        if (entry.submenu) entry.submenu->forget();
}

bool COptionMenu::addEntry(const char* text)
{
    if (!text) return false;
    entries.push_back({text});
    vmax = float(entries.size() - 1);
    return true;
}

bool COptionMenu::addEntry(COptionMenu* submenu, const char* title)
{
    // A menu inside itself would keep itself alive for ever.
    if (!submenu || !title || submenu == this) return false;
    // The entry holds a plain pointer, so this reference is what keeps the submenu alive while the
    // entry exists.
    submenu->remember();
    entries.push_back({title, submenu});
    vmax = float(entries.size() - 1);
    return true;
}

bool COptionMenu::setEntry(long index, const char* text)
{
    if (!text || index < 0 || index >= getNbEntries()) return false;
    entries[std::size_t(index)].text = text;
    setDirty(true);
    return true;
}

const char* COptionMenu::getEntry(long index) const
{
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[std::size_t(index)].text.c_str();
}

COptionMenu* COptionMenu::getSubMenu(long index) const
{
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[std::size_t(index)].submenu;
}

bool COptionMenu::isSeparator(long index) const
{
    if (index < 0 || index >= getNbEntries()) return false;
    const Entry& entry = entries[std::size_t(index)];
    // A submenu titled "-" still counts as an ordinary entry.
    return !entry.submenu && entry.text == "-";
}

long COptionMenu::getCurrent() const
{
    // Written as a negation so that NaN fails too. With three entries 2.0 gives 2 and 3.0 gives
    // -1; an empty menu always gives -1.
    if (!(value >= 0.0f) || value >= float(getNbEntries())) return -1;
    return long(value);
}

bool COptionMenu::setCurrent(long index)
{
    if (index < 0 || index >= getNbEntries()) return false;
    value = float(index);
    setDirty(true);
    return true;
}

bool COptionMenu::checkEntry(long index, bool state)
{
    if (index < 0 || index >= getNbEntries()) return false;
    // kMultipleCheckStyle contains the kCheckStyle bit, so the whole mask is compared; testing for
    // any shared bit would take a single-check menu for a multiple one. In the single style,
    // clearing a mark changes nothing yet returns true.
    if ((style & kMultipleCheckStyle) == kMultipleCheckStyle)
        entries[std::size_t(index)].checked = state;
    else if ((style & kCheckStyle) && state)
        setCurrent(index);
    return true;
}

bool COptionMenu::isCheckEntry(long index) const
{
    if (index < 0 || index >= getNbEntries()) return false;
    if ((style & kMultipleCheckStyle) == kMultipleCheckStyle) return entries[std::size_t(index)].checked;
    if (style & kCheckStyle) return index == getCurrent();
    return false;
}

void COptionMenu::draw(CDrawContext* context)
{
    if (!(style & kNoDrawStyle)) {
        if (background)
            background->draw(context, size);
        else
            context->fillRect(size, {232, 232, 232});
        const char* current = getEntry(getCurrent());
        if (!(style & kNoTextStyle) && current)
            context->drawString(current, {size.left + 3, size.top, size.right - 3, size.bottom}, {0, 0, 0},
                                TextAlign::left);
    }
    setDirty(false);
}

void COptionMenu::mouse(CDrawContext* context, CPoint&)
{
    CFrame* owner = frame ? frame : (context ? context->getFrame() : nullptr);
    if (!mouseEnabled || !owner || !owner->isOpen()) return;
    // The left or the right button opens the menu; the middle one alone does not.
    if (!(context->getMouseButtons() & (kLButton | kRButton))) return;
    popup(*owner, {size.left, size.bottom});
}

bool COptionMenu::popup(CFrame& owner, CPoint corner)
{
    // Forgets the previous choice, so a pop-up closed without one leaves null and -1.
    lastMenu = nullptr;
    lastResult = -1;
    return owner.popupMenu(this, corner);
}

void COptionMenu::takeChoice(CDrawContext* context, const std::optional<MenuChoice>& choice)
{
    if (choice) {
        COptionMenu* chosen = choice->menu;
        const long index = choice->index;
        // The mark is toggled and the value set before the listener is called, so it sees both in
        // their new state.
        if ((chosen->style & kMultipleCheckStyle) == kMultipleCheckStyle)
            chosen->checkEntry(index, !chosen->isCheckEntry(index));
        chosen->setCurrent(index);
        lastMenu = chosen;
        lastResult = index;
        // A choice from a submenu is recorded there as well as in the menu that was opened.
        chosen->lastMenu = chosen;
        chosen->lastResult = index;
        if (chosen->listener) chosen->listener->valueChanged(context, chosen);
    }
    if (closeListener) closeListener->menuClosed(context, this);
}

bool COptionMenu::onWheel(CDrawContext*, const CPoint&, float) { return false; }
