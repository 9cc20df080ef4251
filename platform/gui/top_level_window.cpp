/*
 * Passes calls on to the back-end and turns its event callbacks into two flags that the owner
 * polls.
 */
#include "platform/gui/top_level_window.h"

namespace {

// Of the window's events only the close and an uncovered area count: the
// editor inside takes its own.
class CloseWatch final : public BackendEvents {
public:
    void mouseDown(const PointerState&) override {}
    void mouseMoved(const PointerState&) override {}
    void mouseUp(const PointerState&) override {}
    void wheel(const PointerState&, float) override {}
    void keyDown(int) override {}
    void exposed(const CRect&) override { uncovered = true; }
    void closeRequested() override { closing = true; }

    bool closing = false;
    bool uncovered = false;
};

}  // namespace

void TopLevelWindow::setTitle(const char* title) { backend->setTitle(title); }

void TopLevelWindow::resize(int width, int height) { backend->resizeTopLevel(width, height); }

std::uintptr_t TopLevelWindow::nativeWindow() const { return backend->nativeWindow(); }

void TopLevelWindow::takeEvents()
{
    CloseWatch watch;
    backend->pumpEvents(watch);
    // The watch starts out false on each pump, so or-ing keeps a close seen by an earlier one.
    closing = closing || watch.closing;
    // Stays set across pumps until takeExposed clears it; several exposures in between read as
    // one.
    exposed = exposed || watch.uncovered;
}

bool TopLevelWindow::closeRequested()
{
    // Pumping comes first so that a close already waiting counts in this call; takeExposed relies
    // on it too, as it pumps nothing itself.
    takeEvents();
    return closing;
}

int TopLevelWindow::eventDescriptor() const { return backend->connectionFd(); }
