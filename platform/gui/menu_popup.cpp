#include "platform/gui/menu_popup.h"

#include <algorithm>
#include <memory>

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/popup_palette.h"
#include "platform/gui/text.h"
#include "platform/gui/window_backend.h"

namespace {

constexpr int kBorder = 1;
constexpr int kPadding = 2;        // inside the border, above and below the entries
constexpr int kTextIndent = 20;    // room for the check mark
constexpr int kArrowRoom = 18;     // room for a submenu arrow
constexpr int kRightMargin = 10;   // in a column without submenus
constexpr int kMinimumColumnWidth = 80;
// No windowing system makes a window larger than this; a menu that would
// need one does not open.
constexpr int kMaxPopupSide = 8192;

using namespace popup_palette;

int entryHeight(const COptionMenu& menu, long index, int scale)
{
    return scale * (menu.isSeparator(index) ? kMenuSeparatorHeight : kMenuRowHeight);
}

// A tick in a 9 x 7 box (times scale): a short stroke down to the right, a long one up.
void drawCheckMark(CDrawContext& context, int left, int top, CColor color, int scale)
{
    const auto block = [&](int x0, int y0, int x1, int y1) {
        context.fillRect({left + scale * x0, top + scale * y0, left + scale * x1, top + scale * y1}, color);
    };
    // Each block is two units square and steps by one, so neighbours overlap and the stroke has no
    // gaps.
    for (int i = 0; i < 3; ++i) block(i, 3 + i, i + 2, 5 + i);
    for (int i = 0; i < 6; ++i) block(3 + i, 4 - i, 5 + i, 6 - i);
}

// A small triangle pointing right, centred on y, one device pixel per column.
void drawSubmenuArrow(CDrawContext& context, int left, int y, CColor color, int scale)
{
    const int columns = 4 * scale;
    // Each column is two pixels shorter than the one before. At scale 1 the first covers y - 3 to
    // y + 3, seven pixels, and the fourth covers y alone.
    for (int i = 0; i < columns; ++i)
        context.fillRect({left + i, y - columns + 1 + i, left + i + 1, y + columns - i}, color);
}

void drawEntry(CDrawContext& context, const COptionMenu& menu, long index, const CRect& cell, bool highlighted,
               int scale)
{
    if (menu.isSeparator(index)) {
        const int y = cell.top + cell.height() / 2;
        context.fillRect({cell.left + 4 * scale, y, cell.right - 4 * scale, y + 1}, kSeparator);
        return;
    }
    const CColor ink = highlighted ? kOnAccent : kText;
    if (highlighted) context.fillRect(cell, kAccent);
    if (menu.isCheckEntry(index))
        drawCheckMark(context, cell.left + 6 * scale, cell.top + (cell.height() - 7 * scale) / 2,
                      highlighted ? kOnAccent : kAccent, scale);
    if (menu.getSubMenu(index))
        drawSubmenuArrow(context, cell.right - 11 * scale, cell.top + cell.height() / 2, ink, scale);
    context.drawString(menu.getEntry(index), {cell.left + kTextIndent * scale, cell.top, cell.right, cell.bottom},
                       ink, TextAlign::left);
}

}  // namespace

// Fills columns from top to bottom, then left to right, and pushes one cell per entry, separators
// included, so a cell's index is its entry's index. hit and drawAndPresent rely on that.
MenuLayout layoutMenu(const COptionMenu& menu, CPoint corner, int scale)
{
    MenuLayout layout;
    const long count = menu.getNbEntries();
    // Without a column limit all entries share one column; the lower bound of 1 keeps the loop's
    // step from being zero.
    const long perColumn = menu.getNbItemsPerColumn() > 0 ? menu.getNbItemsPerColumn() : std::max(count, 1L);
    const int top = corner.y + kBorder + kPadding * scale;
    int columnLeft = corner.x + kBorder;
    int tallest = 0;
    for (long first = 0; first < count; first += perColumn) {
        const long last = std::min(count, first + perColumn);
        bool hasSubmenu = false;
        for (long i = first; i < last; ++i) hasSubmenu = hasSubmenu || menu.getSubMenu(i);
        const int rightRoom = scale * (hasSubmenu ? kArrowRoom : kRightMargin);
        // The widest entry sets the width for the whole column, so highlights and hits reach
        // across it.
        int width = kMinimumColumnWidth * scale;
        for (long i = first; i < last; ++i)
            if (!menu.isSeparator(i))
                width = std::max(width,
                                 kTextIndent * scale + textWidth(menu.getEntry(i), normalFont(scale)) + rightRoom);
        int y = top;
        for (long i = first; i < last; ++i) {
            const int height = entryHeight(menu, i, scale);
            layout.cells.push_back({columnLeft, y, columnLeft + width, y + height});
            y += height;
        }
        tallest = std::max(tallest, y - top);
        columnLeft += width + 1;  // one pixel for the rule between columns
    }
    // An empty menu still gets one blank column. open refuses such a menu, but openSubmenu does
    // not check, so an empty submenu shows as a blank pop-up.
    if (count == 0) columnLeft += kMinimumColumnWidth * scale + 1;
    // The last column's rule pixel is taken back and the border added. One 80-pixel column at x =
    // 0 and scale 1 starts at 1, moves columnLeft to 82, and gives a right edge of 82: border, 80
    // pixels, border.
    layout.area = {corner.x, corner.y, columnLeft - 1 + kBorder, top + tallest + kPadding * scale + kBorder};
    return layout;
}

CPoint fitOnScreen(int width, int height, CPoint corner, const CRect& screen, std::optional<int> flipRight)
{
    if (screen.isEmpty()) return corner;
    // Back from the far edge, then forward from the near one, so a pop-up
    // larger than the screen keeps its first rows and columns on it.
    const auto fit = [](int start, int length, int low, int high) {
        return std::max(low, std::min(start, high - length));
    };
    int x = corner.x;
    if (x + width > screen.right && flipRight && *flipRight - width >= screen.left) x = *flipRight - width;
    return {fit(x, width, screen.left, screen.right), fit(corner.y, height, screen.top, screen.bottom)};
}

MenuSession::MenuSession(CFrame& owner) : frame(owner) {}

MenuSession::~MenuSession() { closeFrom(0); }

bool MenuSession::open(COptionMenu& menu, CPoint corner)
{
    if (menu.getNbEntries() <= 0) return false;
    // Its submenus open on the same monitor.
    screen = frame.backend().screenArea(corner);
    return openLevel(menu, corner, -1);
}

bool MenuSession::openLevel(COptionMenu& menu, CPoint corner, long parentEntry, std::optional<int> flipRight)
{
    Level level;
    level.menu = &menu;
    level.layout = layoutMenu(menu, corner, frame.getScale());
    const CRect& wanted = level.layout.area;
    if (const CPoint placed = fitOnScreen(wanted.width(), wanted.height(), corner, screen, flipRight);
        placed != corner)
        level.layout = layoutMenu(menu, placed, frame.getScale());
    level.parentEntry = parentEntry;
    if (level.layout.area.width() > kMaxPopupSide || level.layout.area.height() > kMaxPopupSide) return false;
    level.window = frame.backend().openPopup(level.layout.area);
    if (!level.window) return false;
    level.pixels = Framebuffer(level.layout.area.width(), level.layout.area.height());
    levels.push_back(std::move(level));
    return true;
}

// The entry under the pointer lights up; one with a submenu opens it.
void MenuSession::hover(CPoint where)
{
    if (finished) return;
    const auto [levelIndex, entry] = hit(where);
    // Outside every pop-up nothing changes: the last highlight and any open submenus stay.
    if (levelIndex < 0) return;
    Level& level = levels[std::size_t(levelIndex)];
    const long lit = entry >= 0 && !level.menu->isSeparator(entry) ? entry : -1;
    if (level.highlighted != lit) {
        // Only the two entries whose light changes are drawn again.
        if (level.highlighted >= 0) level.changedEntries.push_back(level.highlighted);
        if (lit >= 0) level.changedEntries.push_back(lit);
        level.highlighted = lit;
    }
    // On a border, padding or a column rule the submenus stay open; only an entry without a
    // submenu closes the deeper levels.
    if (entry < 0) return;
    if (COptionMenu* submenu = level.menu->getSubMenu(entry)) {
        openSubmenu(std::size_t(levelIndex), entry, *submenu);
    } else {
        closeFrom(std::size_t(levelIndex) + 1);
    }
}

void MenuSession::drawAndPresent()
{
    for (Level& level : levels) {
        const CRect& area = level.layout.area;
        CDrawContext context(&frame, level.pixels, {area.left, area.top});
        if (!level.needsDrawing) {
            // An entry can be listed twice if the pointer left and came back between draws. That
            // does no harm, since its light is decided from highlighted at drawing time.
            for (long entry : level.changedEntries) {
                const CRect& cell = level.layout.cells[std::size_t(entry)];
                // Wipes the old highlight, which drawEntry does not erase for an unlit entry.
                context.fillRect(cell, kGround);
                drawEntry(context, *level.menu, entry, cell, entry == level.highlighted, frame.getScale());
                // The picture's origin is the pop-up's corner, so the cell is shifted back: with
                // area.left at 100, a cell starting at 101 is presented from 1.
                level.window->present(level.pixels, cell.offset(-area.left, -area.top));
            }
            level.changedEntries.clear();
            continue;
        }
        // The order matters: the rim covers everything, the ground leaves only the border of it
        // visible, and the shadow edge goes over the ground's last row.
        context.fillRect(area, kRim);
        context.fillRect({area.left + kBorder, area.top + kBorder, area.right - kBorder, area.bottom - kBorder},
                         kGround);
        context.fillRect({area.left + kBorder, area.bottom - kBorder - 1, area.right - kBorder, area.bottom - kBorder},
                         kShadowEdge);
        const std::vector<CRect>& cells = level.layout.cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A thin rule between columns.
            if (i > 0 && cells[i].left != cells[i - 1].left)
                context.fillRect({cells[i].left - 1, area.top + kPadding * frame.getScale(), cells[i].left,
                                  area.bottom - kPadding * frame.getScale()},
                                 kColumnRule);
            drawEntry(context, *level.menu, long(i), cells[i], long(i) == level.highlighted, frame.getScale());
        }
        level.window->present(level.pixels, level.pixels.bounds());
        level.needsDrawing = false;
        // Entries that changed before a full drawing are already in it.
        level.changedEntries.clear();
    }
}

void MenuSession::press(CPoint where)
{
    if (finished) return;
    const auto [levelIndex, entry] = hit(where);
    if (levelIndex < 0) {
        finished = true;  // a press outside every pop-up: no choice
        return;
    }
    if (entry < 0) return;
    Level& level = levels[std::size_t(levelIndex)];
    if (level.menu->isSeparator(entry)) return;
    if (COptionMenu* submenu = level.menu->getSubMenu(entry)) {
        openSubmenu(std::size_t(levelIndex), entry, *submenu);
        return;
    }
    // The windows stay open after a choice; they close when the session is destroyed.
    choice = MenuChoice{level.menu, entry};
    finished = true;
}

void MenuSession::key(int key)
{
    if (key == kEscapeKey) finished = true;
}

// Searches the deepest level first, because a submenu can lie over its parent. The result is
// {level, entry}, {level, -1} inside a pop-up but on no cell, or {-1, -1} outside all of them.
std::pair<long, long> MenuSession::hit(CPoint where) const
{
    for (std::size_t i = levels.size(); i-- > 0;) {
        const MenuLayout& layout = levels[i].layout;
        if (!layout.area.contains(where)) continue;
        for (std::size_t e = 0; e < layout.cells.size(); ++e)
            if (layout.cells[e].contains(where)) return {long(i), long(e)};
        return {long(i), -1};
    }
    return {-1, -1};
}

void MenuSession::openSubmenu(std::size_t levelIndex, long entry, COptionMenu& submenu)
{
    if (levels.size() > levelIndex + 1 && levels[levelIndex + 1].parentEntry == entry) return;
    closeFrom(levelIndex + 1);
    const Level& parent = levels[levelIndex];
    const CRect& cell = parent.layout.cells[std::size_t(entry)];
    // Beside the parent, overlapping its border, its first row level with the
    // entry; on the parent's left where the right has no room. A submenu that
    // cannot get a window just stays closed.
    openLevel(submenu, {parent.layout.area.right - kBorder, cell.top - kBorder - kPadding * frame.getScale()}, entry,
              parent.layout.area.left + kBorder);
}

// Closes the pop-ups from level first on; the frame shows again what they covered.
void MenuSession::closeFrom(std::size_t first)
{
    // Closes the deepest level first. The area is handed to the frame before pop_back destroys the
    // level that holds it.
    while (levels.size() > first) {
        frame.presentLater(levels.back().layout.area);
        levels.pop_back();
    }
}

