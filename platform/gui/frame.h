// The editor window's root view: it owns the window (through a back-end),
// the framebuffer and the views added to it. A later view lies on top; only
// the modal view, while there is one, gets the mouse and is drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/view.h"
#include "platform/gui/window_backend.h"

class FrameEditor;
class CBitmap;

class CFrame : public CView {
public:
    // Opens a window of size in systemWindow (the host's window handle).
    CFrame(const CRect& size, void* systemWindow, FrameEditor* editor);
    // Forgets every view it holds, then closes the window.
    ~CFrame() override;

    // False when the back-end could not open a window, and after shutDown.
    bool isOpen() const { return windowOpen; }
    // Closes the window now but keeps the views: for an owner whose window
    // the host closed while one of the frame's own calls is still running.
    // From here on the frame takes no event and presents nothing; deleting
    // it after the call has unwound releases the views.
    void shutDown();
    FrameEditor* getEditor() const { return editor; }

    void setBackground(CBitmap* bitmap);  // keeps a reference
    CBitmap* getBackground() const { return background; }

    bool addView(CView* view);  // the frame takes over the caller's reference
    bool removeView(CView* view, bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return int(views.size()); }
    CView* getView(int index) const;

    bool setModalView(CView* view);  // null clears it
    CView* getModalView() const { return modalView; }

    // true: everything is drawn again at the next idle.
    void setDirty(bool state = true) override;

    void beginEdit(long tag);  // the host learns that a gesture on tag starts
    void endEdit(long tag);

    // Takes the window's events (a press reaches the modal view or the
    // topmost view under it), draws what is dirty and presents it. Called
    // again while a press is being handled (a host idling its editors from
    // inside a tracking loop's message pump), it takes no events: it only
    // draws and presents.
    void idle();
    // The same inside a tracking loop: draws and presents, takes no new press.
    void doIdleStuff();
    // How many times doIdleStuff has run: a draw context answers the event it
    // handles until the next turn.
    unsigned long idleTurns() const { return idleTurn; }
    // Draws area at once: the background and every view in it (under a
    // modal view only that view); presented with the next idle step.
    void redrawArea(const CRect& area);
    // Presents area of the framebuffer again at the next idle step (after a
    // pop-up covered it).
    void presentLater(const CRect& area);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    Framebuffer& framebuffer() { return pixels; }
    WindowBackend& backend() { return *window; }
    PointerState pointer() { return window->pointer(); }

private:
    void pumpEvents(bool takePresses);
    void drawDirty();
    void drawArea(const CRect& area);
    void presentPending();
    // The topmost view taking the mouse under where, or none.
    CView* viewAt(CPoint where) const;

    FrameEditor* editor;
    std::unique_ptr<WindowBackend> window;
    bool windowOpen = false;
    Framebuffer pixels;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    bool handlingEvent = false;  // a press or wheel step is being handled
    unsigned long idleTurn = 0;  // counts doIdleStuff calls
    bool fullRedraw = true;
    CRect invalidArea;                // uncovered by a removed view
    std::vector<CRect> presentAreas;  // drawn, not yet presented
};
