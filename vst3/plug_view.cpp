/*
 * Turns the host's view calls into work on one hosted editor window and the periodic tick that
 * drives it. attached opens the window and then starts the driving, closing the window again if
 * that fails; removed, a scale change and the destructor stop the driving before they touch the
 * window. parentWindow marks the attached state, which tick, onWheel and setContentScaleFactor
 * test. The size answers all come from rect, which follows the chosen scale.
 */
#include "vst3/plug_view.h"

#include <cstring>
#include <new>
#include <utility>

#include "editor/effect_editor.h"
#include "vst3/host_news.h"
#include "vst3/interface_answer.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vst3plugin {
namespace {

using namespace vst3;

#if defined(_WIN32)
constexpr const char* kPlatformType = kPlatformTypeHWND;

// The timer's id is the view itself.
void CALLBACK viewTimer(HWND, UINT, UINT_PTR id, DWORD) { reinterpret_cast<PlugView*>(id)->onTimer(); }
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace

PlugView* PlugView::create(FUnknown& owner, bool& viewLives, EffectEditor& editor, HostNews& news,
                           FUnknown* context)
{
    // A second view is refused while the first lives. The constructor sets the mark, so a failed
    // allocation returns null and leaves it clear.
    if (viewLives) return nullptr;
    return new (std::nothrow) PlugView(owner, viewLives, editor, news, context);
}

PlugView::PlugView(FUnknown& owner, bool& viewLives, EffectEditor& editor, HostNews& news, FUnknown* context)
    : owner(owner), lives(viewLives), effectEditor(editor), news(news), hostContext(context), hosted(&editor)
{
    lives = true;
    owner.addRef();
}

// The owner last: it may go with our reference.
PlugView::~PlugView()
{
    // The mark is the owner's, so it is cleared while our reference still holds the owner.
    stopDriving();
    hosted.close();
    lives = false;
    owner.release();
}

tresult VST3_API PlugView::queryInterface(const TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    *object = nullptr;
    // Each base has its own address inside the object, so every answer is cast to the interface
    // asked for. FUnknown is reachable through several bases; it goes out through IPlugView each
    // time, which keeps one identity for the object.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPlugView::iid)) return answerWith(static_cast<IPlugView*>(this), object);
    if (sameUid(iid, IPlugViewContentScaleSupport::iid))
        return answerWith(static_cast<IPlugViewContentScaleSupport*>(this), object);
    if (sameUid(iid, ITimerHandler::iid)) return answerWith(static_cast<ITimerHandler*>(this), object);
    if (sameUid(iid, IEventHandler::iid)) return answerWith(static_cast<IEventHandler*>(this), object);
    return kNoInterface;
}

uint32 VST3_API PlugView::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3_API PlugView::release()
{
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult VST3_API PlugView::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult VST3_API PlugView::attached(void* parent, FIDString type)
{
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    // A repeated attached without removed between must not leave the earlier timer or watch
    // registered.
    stopDriving();
    if (!hosted.open(parent, scale())) return kResultFalse;
    parentWindow = parent;
    if (!startDriving()) {
        hosted.close();
        parentWindow = nullptr;
        return kResultFalse;
    }
    return kResultOk;
}

tresult VST3_API PlugView::removed()
{
    // The driving stops while the window and its connection still exist, since the timer and the
    // descriptor watch hang on them. Calling this with nothing attached finds no run loop or timer
    // window to undo.
    stopDriving();
    hosted.close();
    parentWindow = nullptr;
    return kResultOk;
}

// Linux: the frame's run loop, or the one the host handed initialize; the
// editor cannot run without one. Windows: a timer on the editor's window.
bool PlugView::startDriving()
{
#if defined(_WIN32)
    timerWindow = hosted.window();
    return timerWindow != 0 &&
           SetTimer(reinterpret_cast<HWND>(timerWindow), reinterpret_cast<UINT_PTR>(this), kTimerMilliseconds,
                    &viewTimer) != 0;
#else
    // The frame is asked first, the context only when the frame is missing, refuses or answers
    // null. On Linux setFrame must therefore come before attached unless the context offers a run
    // loop.
    void* loop = nullptr;
    if ((!frame || frame->queryInterface(IRunLoop::iid.bytes, &loop) != kResultOk || !loop) &&
        (!hostContext || hostContext->queryInterface(IRunLoop::iid.bytes, &loop) != kResultOk))
        loop = nullptr;
    if (!loop) return false;
    // The reference from queryInterface is kept here until stopDriving releases it.
    runLoop = static_cast<IRunLoop*>(loop);
    if (runLoop->registerTimer(static_cast<ITimerHandler*>(this), kTimerMilliseconds) != kResultOk) {
        stopDriving();
        return false;
    }
    // The watch only makes the editor answer sooner: without a descriptor, or if the host refuses
    // it, the 20 ms timer still drives the view.
    const int fd = hosted.connectionFd();
    watchingFd = fd >= 0 && runLoop->registerEventHandler(static_cast<IEventHandler*>(this), fd) == kResultOk;
    return true;
#endif
}

void PlugView::stopDriving()
{
#if defined(_WIN32)
    if (timerWindow) KillTimer(reinterpret_cast<HWND>(timerWindow), reinterpret_cast<UINT_PTR>(this));
    timerWindow = 0;
#else
    if (!runLoop) return;
    if (watchingFd) runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
    runLoop->unregisterTimer(static_cast<ITimerHandler*>(this));
    watchingFd = false;
    // The field is emptied before the release, so a call back into stopDriving finds nothing left
    // to undo.
    std::exchange(runLoop, nullptr)->release();
#endif
}

// One idle of the editor. The host may remove or release the view inside it
// (from a gesture the editor reports): our own reference keeps the view
// until the idle has returned.
void PlugView::tick()
{
    addRef();
    news.flushNames();
    // removed may run inside onTimer and clear runLoop and watchingFd, so both are read afresh
    // afterwards.
    if (parentWindow) hosted.onTimer();
    // The X server went away: the descriptor is no longer worth watching.
    if (watchingFd && runLoop && hosted.connectionFd() < 0) {
        runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
        watchingFd = false;
    }
    release();
}

void VST3_API PlugView::onTimer() { tick(); }
void VST3_API PlugView::onFDIsSet(int) { tick(); }

tresult VST3_API PlugView::onWheel(float distance)
{
    return parentWindow && effectEditor.onWheel(distance) ? kResultTrue : kResultFalse;
}

// Keys are the host's: no control takes them.
tresult VST3_API PlugView::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult VST3_API PlugView::onKeyUp(char16, int16, int16) { return kResultFalse; }

int PlugView::scale()
{
    // The desktop's preference is looked up once and kept; a factor the host set earlier wins
    // because chosenScale is then no longer 0.
    if (chosenScale == 0) chosenScale = HostedEditor::preferredScale();
    return chosenScale;
}

ViewRect PlugView::rect()
{
    const HostedEditor::Size size = hosted.size(scale());
    return {0, 0, size.width, size.height};
}

tresult VST3_API PlugView::getSize(ViewRect* size)
{
    if (!size) return kInvalidArgument;
    *size = rect();
    return size->right > 0 ? kResultOk : kResultFalse;
}

tresult VST3_API PlugView::onSize(ViewRect* newSize)
{
    if (!newSize) return kInvalidArgument;
    // Only the extent counts, not the position. At the normal size 10, 10, 685, 409 is accepted,
    // being 675 x 399; own.right and own.bottom are the width and height because rect starts at 0,
    // 0.
    const ViewRect own = rect();
    return newSize->right - newSize->left == own.right && newSize->bottom - newSize->top == own.bottom ? kResultOk
                                                                                                         : kResultFalse;
}

tresult VST3_API PlugView::onFocus(TBool) { return kResultOk; }

tresult VST3_API PlugView::setFrame(IPlugFrame* hostFrame)
{
    frame = hostFrame;
    return kResultOk;
}

tresult VST3_API PlugView::canResize() { return kResultFalse; }

tresult VST3_API PlugView::checkSizeConstraint(ViewRect* size)
{
    if (!size) return kInvalidArgument;
    const ViewRect own = rect();
    // The corner stays where the host put it and the far edges move: a left of 10 gives a right of
    // 685 at the normal size.
    size->right = size->left + own.right;
    size->bottom = size->top + own.bottom;
    return kResultTrue;
}

// A new scale while the window is open: the window again at its size, and
// the host told of it.
tresult VST3_API PlugView::setContentScaleFactor(ScaleFactor factor)
{
    const int wanted = HostedEditor::scaleFor(factor);
    if (wanted == chosenScale) return kResultOk;
    // Stored even with no window open, so that a factor given before attached decides the size it
    // opens at.
    chosenScale = wanted;
    if (!parentWindow) return kResultOk;
    stopDriving();
    if (!hosted.open(parentWindow, wanted) || !startDriving()) {
        // A failed reopening leaves the view detached, as after removed.
        hosted.close();
        parentWindow = nullptr;
        return kResultFalse;
    }
    ViewRect size = rect();
    // The window and rect already have the new size here, so an onSize the host makes from inside
    // resizeView is accepted.
    if (frame) frame->resizeView(this, &size);
    return kResultOk;
}

}  // namespace vst3plugin
