// The editor window's root view: it owns the window (through a back-end),
// the framebuffer and the views added to it. A later view lies on top; only
// the modal view, while there is one, gets the mouse and is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/view.h"
#include "platform/gui/window_backend.h"

class FrameEditor;
class CBitmap;
class COptionMenu;
class MenuSession;
struct FrameEvent;

class CFrame : public CView {
public:
    // Opens a window of size in systemWindow (the host's window handle); with
    // none, a top-level window of its own titled title.
    CFrame(const CRect& size, void* systemWindow, FrameEditor* editor, const char* title = "");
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
    // The window's native id (an X window, an HWND); 0 while none is open.
    std::uintptr_t nativeWindow() const { return windowOpen ? window->nativeWindow() : 0; }
    // A top-level window of its own: the window manager asked it to close
    // since the last call (its owner decides what closing means).
    bool takeCloseRequest() { return std::exchange(closeWanted, false); }

    // Device pixels per layout pixel (1, or 2 on a high-density screen): the
    // text and the menus are drawn at that size. The views are laid out by
    // their owner in device pixels.
    void setScale(int deviceScale) { scale = deviceScale >= 2 ? 2 : 1; }
    int getScale() const { return scale; }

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

    // Takes the window's events, draws what is dirty and presents it, and
    // returns: nothing here waits for the user. A press reaches the open
    // menu, else the modal view or the topmost view under it; moves and
    // releases reach the open menu or the view holding the mouse. Called
    // again while an event is being handled (a host idling its editors from
    // a message box's loop), it takes no events: it only draws and presents.
    void idle();

    // The view that took a press follows the pointer: moves and releases go
    // to it, wherever the pointer is, until no button is held (or it lets
    // go). The frame keeps a reference to it meanwhile.
    void captureMouse(CView* view);
    void releaseMouse();
    CView* getMouseCapture() const { return captured; }

    // Opens menu as a pop-up with its top-left corner at corner, driven by
    // the following idles' events; when it closes, the choice (if any) goes
    // to menu.takeChoice. The frame keeps a reference to the menu until then.
    // False when it cannot open (no entries, no pop-up window).
    bool popupMenu(COptionMenu* menu, CPoint corner);
    bool isMenuOpen() const { return menuSession != nullptr; }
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
    void pumpEvents();
    void handleEvent(const FrameEvent& event);
    void closeMenu();
    void drawDirty();
    void drawArea(const CRect& area);
    void presentPending();
    // The topmost view taking the mouse under where, or none.
    CView* viewAt(CPoint where) const;

    FrameEditor* editor;
    std::unique_ptr<WindowBackend> window;
    bool windowOpen = false;
    bool closeWanted = false;  // the window manager asked the top-level window to close
    int scale = 1;
    Framebuffer pixels;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    bool handlingEvent = false;  // an event is being handled
    CView* captured = nullptr;   // referenced while it holds the mouse
    std::unique_ptr<MenuSession> menuSession;
    COptionMenu* sessionMenu = nullptr;  // referenced while its pop-up is open
    bool fullRedraw = true;
    CRect invalidArea;                // uncovered by a removed view
    std::vector<CRect> presentAreas;  // drawn, not yet presented
};
