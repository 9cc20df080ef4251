/*
 * Runs the window's cycle of events and painting: idle collects events, hands presses and wheel
 * steps to a view, draws what is dirty into pixels and then presents it. Drawing and presenting
 * are separate steps, joined by presentAreas: drawArea queues its rectangle there and
 * presentPending empties the queue. A handler may re-enter through idle or doIdleStuff, or close
 * the window, so windowOpen is tested again after events are pumped.
 */
#include "platform/gui/frame.h"

#include <algorithm>

#include "platform/gui/bitmap.h"
#include "platform/gui/frame_editor.h"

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

// The window's events of one pump, handled after the back-end returns, so a
// tracking loop started by a press never runs inside the back-end's pump.
class CollectedEvents final : public BackendEvents {
public:
    struct Event {
        enum class Kind { press, wheel } kind;
        PointerState pointer;
        float distance = 0.0f;
    };

    void mouseDown(const PointerState& press) override { events.push_back({Event::Kind::press, press, 0.0f}); }
    void wheel(const PointerState& pointer, float distance) override
    {
        events.push_back({Event::Kind::wheel, pointer, distance});
    }
    void keyDown(int) override {}  // the keyboard moves nothing
    void exposed(const CRect&) override {}  // the back-end repainted it from what was presented

    std::vector<Event> events;
};

}  // namespace

CFrame::CFrame(const CRect& rect, void* systemWindow, FrameEditor* owner)
    : CView(rect), editor(owner), window(createWindowBackend()), pixels(rect.width(), rect.height())
{
    // A null back-end or a failed open leaves windowOpen false; idle, doIdleStuff and the
    // destructor test it before they use window.
    windowOpen = window && window->open(systemWindow, rect.width(), rect.height(), "");
}

CFrame::~CFrame()
{
    modalView = nullptr;
    std::vector<CView*> held;
    // The list is emptied before any view is released, so a view whose destructor asks the frame
    // about its children finds none. Each view is detached before forget, which may delete it.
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
    // Called from inside a tracking loop (a host idling its editors from the
    // loop's message pump), events are the loop's to take.
    if (!handlingEvent) pumpEvents(true);
    // A handler's call to the host may have shut the window.
    if (!windowOpen) return;
    drawDirty();
    presentPending();
}

void CFrame::doIdleStuff()
{
    if (!windowOpen) return;
    ++idleTurn;
    // Presses and wheel steps collected by this pump are dropped, because the tracking loop reads
    // the pointer for itself.
    pumpEvents(false);
    if (!windowOpen) return;
    drawDirty();
    presentPending();
}

void CFrame::pumpEvents(bool takePresses)
{
    CollectedEvents collected;
    window->pumpEvents(collected);
    for (const CollectedEvents::Event& event : collected.events) {
        // An earlier event of the same batch may have closed the window; the remaining ones are
        // then discarded.
        if (!windowOpen) return;
        switch (event.kind) {
        case CollectedEvents::Event::Kind::press:
            if (takePresses) {
                CDrawContext context(this, pixels);
                context.answerEvent(event.pointer);
                CPoint where = event.pointer.where;
                // While this is set, a nested idle skips its pump, and doIdleStuff never reaches
                // this branch, so nothing nested can clear the flag early.
                handlingEvent = true;
                mouse(&context, where);
                handlingEvent = false;
            }
            break;
        case CollectedEvents::Event::Kind::wheel:
            if (takePresses) {
                CDrawContext context(this, pixels);
                context.answerEvent(event.pointer);
                handlingEvent = true;
                onWheel(&context, event.pointer.where, event.distance);
                handlingEvent = false;
            }
            break;
        }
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
