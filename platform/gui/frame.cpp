#include "platform/gui/frame.h"

#include <algorithm>

#include "platform/gui/bitmap.h"
#include "platform/gui/frame_editor.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"

namespace {

constexpr CColor kNoBackground{0, 0, 0};

// Adds area to a list of rectangles, merging it with those it overlaps, so
// that nothing is drawn or presented twice.
void addMerged(std::vector<CRect>& areas, CRect area)
{
    if (area.isEmpty()) return;
    for (std::size_t i = 0; i < areas.size();) {
        if (!areas[i].intersection(area).isEmpty()) {
            area = area.united(areas[i]);
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            // The grown area may now overlap a rectangle already passed, so the search restarts.
            // With (0,0,10,10) and (20,0,30,15) listed, (5,12,25,20) misses the first, joins the
            // second as (5,0,30,20), and only then meets the first, ending as (0,0,30,20).
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(area);
}

bool overlaps(const CRect& a, const CRect& b) { return !a.intersection(b).isEmpty(); }

constexpr long kMouseButtonBits = kLButton | kMButton | kRButton;

}  // namespace

// One event of the window, handled after the back-end's pump returns, so
// that nothing a view does runs inside the back-end.
struct FrameEvent {
    enum class Kind { press, move, release, wheel, key } kind;
    PointerState pointer;
    float distance = 0.0f;
    int key = 0;
};

namespace {

class CollectedEvents final : public BackendEvents {
public:
    void mouseDown(const PointerState& press) override { events.push_back({FrameEvent::Kind::press, press}); }
    void mouseMoved(const PointerState& state) override { events.push_back({FrameEvent::Kind::move, state}); }
    void mouseUp(const PointerState& state) override { events.push_back({FrameEvent::Kind::release, state}); }
    void wheel(const PointerState& pointer, float distance) override
    {
        events.push_back({FrameEvent::Kind::wheel, pointer, distance});
    }
    void keyDown(int key) override { events.push_back({FrameEvent::Kind::key, {}, 0.0f, key}); }
    void exposed(const CRect&) override {}  // the back-end repainted it from what was presented
    void closeRequested() override { closing = true; }

    std::vector<FrameEvent> events;
    bool closing = false;
};

}  // namespace

CFrame::CFrame(const CRect& rect, void* systemWindow, FrameEditor* owner, const char* title)
    : CView(rect), editor(owner), window(createWindowBackend()), pixels(rect.width(), rect.height())
{
    windowOpen = window && (systemWindow ? window->open(systemWindow, rect.width(), rect.height(), "")
                                         : window->openTopLevel(rect.width(), rect.height(), title));
}

CFrame::~CFrame()
{
    // A menu still open closes with no choice.
    menuSession.reset();
    if (sessionMenu) sessionMenu->forget();
    sessionMenu = nullptr;
    if (captured) captured->forget();
    captured = nullptr;
    modalView = nullptr;
    std::vector<CView*> held;
    held.swap(views);
    for (CView* view : held) {
        view->setFrame(nullptr);
        view->forget();
    }
    if (background) background->forget();
    if (windowOpen) window->close();
}

void CFrame::shutDown()
{
    if (windowOpen) window->close();
    windowOpen = false;
}

void CFrame::setBackground(CBitmap* bitmap)
{
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    fullRedraw = true;
}

bool CFrame::addView(CView* view)
{
    // On false the frame has taken nothing, and the reference stays with the caller.
    if (!view || isChild(view)) return false;
    views.push_back(view);
    view->setFrame(this);
    view->setDirty(true);
    return true;
}

bool CFrame::removeView(CView* view, bool withForget)
{
    const auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end()) return false;
    views.erase(found);
    if (modalView == view) modalView = nullptr;
    // The rectangle is read before forget, which may delete the view. With withForget false, the
    // frame's reference passes back to the caller.
    invalidArea = invalidArea.united(view->getViewSize());
    view->setFrame(nullptr);
    if (withForget) view->forget();
    return true;
}

bool CFrame::isChild(const CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(int index) const
{
    if (index < 0 || index >= int(views.size())) return nullptr;
    return views[std::size_t(index)];
}

bool CFrame::setModalView(CView* view)
{
    // A second modal view is refused while another is active; the current one must be cleared
    // first. Setting the same view again is accepted and just marks it dirty.
    if (view && modalView && view != modalView) return false;
    // What the modal view covered is drawn again once it goes.
    if (!view && modalView) invalidArea = invalidArea.united(modalView->getViewSize());
    modalView = view;
    if (view) view->setDirty(true);
    return true;
}

void CFrame::setDirty(bool state)
{
    dirty = state;
    fullRedraw = state;
    for (CView* view : views) view->setDirty(state);
    if (!state) invalidArea = {};
}

void CFrame::beginEdit(long tag)
{
    if (editor) editor->beginEdit(std::int32_t(tag));
}

void CFrame::endEdit(long tag)
{
    if (editor) editor->endEdit(std::int32_t(tag));
}

void CFrame::idle()
{
    if (!windowOpen) return;
    // Called from inside an event's handling (a host idling its editors from
    // a message box's loop), the events wait for the outer turn.
    if (!handlingEvent) pumpEvents();
    // A handler's call to the host may have shut the window.
    if (!windowOpen) return;
    drawDirty();
    if (menuSession) menuSession->drawAndPresent();
    presentPending();
}

void CFrame::captureMouse(CView* view)
{
    if (view == captured) return;
    if (view) view->remember();
    if (captured) captured->forget();
    captured = view;
}

void CFrame::releaseMouse() { captureMouse(nullptr); }

bool CFrame::popupMenu(COptionMenu* menu, CPoint corner)
{
    if (!menu || menuSession || !windowOpen) return false;
    auto session = std::make_unique<MenuSession>(*this);
    if (!session->open(*menu, corner)) return false;
    // The press that opened it is over: the menu takes the pointer now.
    releaseMouse();
    menu->remember();
    sessionMenu = menu;
    menuSession = std::move(session);
    menuSession->drawAndPresent();
    return true;
}

void CFrame::closeMenu()
{
    const std::optional<MenuChoice> choice = menuSession->result();
    menuSession.reset();  // its pop-ups close first
    COptionMenu* menu = std::exchange(sessionMenu, nullptr);
    CDrawContext context(this, pixels);
    menu->takeChoice(&context, choice);
    menu->forget();
}

void CFrame::pumpEvents()
{
    CollectedEvents collected;
    window->pumpEvents(collected);
    if (collected.closing) closeWanted = true;
    const std::vector<FrameEvent>& events = collected.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A handler's call to the host may have shut the window.
        if (!windowOpen) return;
        // Of several moves in a row only the latest counts.
        if (events[i].kind == FrameEvent::Kind::move && i + 1 < events.size() &&
            events[i + 1].kind == FrameEvent::Kind::move)
            continue;
        handlingEvent = true;
        handleEvent(events[i]);
        handlingEvent = false;
    }
}

void CFrame::handleEvent(const FrameEvent& event)
{
    CDrawContext context(this, pixels);
    context.answerEvent(event.pointer);
    if (menuSession) {
        switch (event.kind) {
        case FrameEvent::Kind::press: menuSession->press(event.pointer.where); break;
        case FrameEvent::Kind::move: menuSession->hover(event.pointer.where); break;
        case FrameEvent::Kind::key: menuSession->key(event.key); break;
        case FrameEvent::Kind::release:
        case FrameEvent::Kind::wheel: break;
        }
        if (!menuSession->running()) closeMenu();
        return;
    }
    if (captured) {
        // The view holding the mouse may drop the frame's last reference
        // to itself (leave the frame) while it handles the event.
        CView* view = captured;
        view->remember();
        if (event.kind == FrameEvent::Kind::move) view->onMouseMoved(&context, event.pointer);
        if (event.kind == FrameEvent::Kind::release) {
            view->onMouseUp(&context, event.pointer);
            if (!(event.pointer.buttons & kMouseButtonBits) && captured == view) releaseMouse();
        }
        if (event.kind == FrameEvent::Kind::press) {
            // A new press while a view still holds the mouse: its release
            // went elsewhere (another window took the pointer). The old press
            // ends there, and the new one is handled as any other.
            view->onMouseUp(&context, {event.pointer.where, event.pointer.buttons & ~kMouseButtonBits});
            if (captured == view) releaseMouse();
        }
        view->forget();
        if (event.kind == FrameEvent::Kind::move || event.kind == FrameEvent::Kind::release) return;
    }
    CPoint where = event.pointer.where;
    switch (event.kind) {
    case FrameEvent::Kind::press: mouse(&context, where); break;
    case FrameEvent::Kind::wheel: onWheel(&context, where, event.distance); break;
    case FrameEvent::Kind::move:
    case FrameEvent::Kind::release:
    case FrameEvent::Kind::key: break;  // the keyboard moves nothing
    }
}

void CFrame::drawDirty()
{
    const CRect whole = pixels.bounds();
    if (modalView) {
        if (fullRedraw || modalView->isDirty()) {
            drawArea(modalView->getViewSize().intersection(whole));
            modalView->setDirty(false);
        }
        // The rest waits until the modal view is gone.
        if (fullRedraw) invalidArea = whole;
        // The full redraw is not lost: invalidArea now covers the whole buffer, and the first pass
        // without a modal view draws it. Other views keep their dirty flags until then.
        fullRedraw = false;
        return;
    }

    std::vector<CRect> areas;
    if (fullRedraw) {
        areas.push_back(whole);
    } else {
        for (CView* view : views)
            if (view->isDirty()) addMerged(areas, view->getViewSize().intersection(whole));
        addMerged(areas, invalidArea.intersection(whole));
    }
    for (const CRect& area : areas) drawArea(area);
    // Flags are cleared only after all areas are drawn. A view that an area merely touches was
    // either clean or has its whole visible rectangle in the list, so clearing suits both. A view
    // wholly outside the buffer adds no area and stays dirty.
    for (CView* view : views)
        if (std::any_of(areas.begin(), areas.end(), [&](const CRect& a) { return overlaps(a, view->getViewSize()); }))
            view->setDirty(false);
    fullRedraw = false;
    dirty = false;
    invalidArea = {};
}

void CFrame::drawArea(const CRect& area)
{
    if (area.isEmpty()) return;
    CDrawContext context(this, pixels);
    context.setClipRect(area);
    // The offset picks the matching part of the picture: for a frame at (0, 0), an area starting
    // at (40, 30) draws the background from (40, 30). Views follow in list order, so later ones
    // cover earlier ones.
    if (background)
        background->draw(&context, area, {area.left - size.left, area.top - size.top});
    else
        context.fillRect(area, kNoBackground);
    if (modalView) {
        modalView->draw(&context);
    } else {
        for (CView* view : views)
            if (overlaps(view->getViewSize(), area)) view->draw(&context);
    }
    presentLater(area);
}

// Leaves dirty flags alone; the caller clears its own, as CControl::update does. Outside the modal
// view's rectangle nothing is drawn.
void CFrame::redrawArea(const CRect& area)
{
    CRect target = area.intersection(pixels.bounds());
    if (modalView) target = target.intersection(modalView->getViewSize());
    drawArea(target);
}

void CFrame::presentLater(const CRect& area) { addMerged(presentAreas, area.intersection(pixels.bounds())); }

void CFrame::presentPending()
{
    for (const CRect& area : presentAreas) window->present(pixels, area);
    presentAreas.clear();
}

void CFrame::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size);
    else
        context->fillRect(size, kNoBackground);
    for (CView* view : views) view->draw(context);
}

CView* CFrame::viewAt(CPoint where) const
{
    // Walks from the last view, which lies on top, down to index 0. A view with its mouse disabled
    // is passed over, so the one below it can take the event.
    for (std::size_t i = views.size(); i-- > 0;)
        if (views[i]->getMouseEnabled() && views[i]->getViewSize().contains(where)) return views[i];
    return nullptr;
}

void CFrame::mouse(CDrawContext* context, CPoint& where)
{
    // A modal view gets the press even when it falls outside its rectangle, unlike a wheel step,
    // which must lie inside.
    CView* target = modalView ? modalView : viewAt(where);
    if (!target || !target->getMouseEnabled()) return;
    // The view may leave the frame while it handles the press.
    target->remember();
    target->mouse(context, where);
    target->forget();
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    CView* target = nullptr;
    if (modalView) {
        if (modalView->getViewSize().contains(where)) target = modalView;
    } else {
        target = viewAt(where);
    }
    if (!target || !target->getMouseEnabled()) return false;
    // Held for the same reason as in mouse: the handler may remove the view, and the call must
    // return into a living object.
    target->remember();
    const bool taken = target->onWheel(context, where, distance);
    target->forget();
    return taken;
}
