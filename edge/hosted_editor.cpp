#include "edge/hosted_editor.h"

#include <utility>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/window_backend.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

bool isEditorScale(int scale) { return scale == 1 || scale == 2; }

// Which view holds each editor's window: a host may make a second view of
// one instance while the first lives on, and the first one's close must then
// leave the second one's window alone. User-interface thread only.
std::vector<std::pair<const EffectEditor*, const HostedEditor*>>& holders()
{
    static std::vector<std::pair<const EffectEditor*, const HostedEditor*>> views;
    return views;
}

const HostedEditor* holderOf(const EffectEditor* editor)
{
    for (const auto& [held, view] : holders())
        if (held == editor) return view;
    return nullptr;
}

void setHolder(const EffectEditor* editor, const HostedEditor* view)
{
    std::erase_if(holders(), [&](const auto& entry) { return entry.first == editor; });
    if (view) holders().emplace_back(editor, view);
}

#if defined(_WIN32)
// The timer's id is the view it idles.
VOID CALLBACK idleView(HWND, UINT, UINT_PTR view, DWORD) { reinterpret_cast<HostedEditor*>(view)->onTimer(); }
#endif

}  // namespace

int HostedEditor::preferredScale() { return desktopScale(); }

int HostedEditor::scaleFor(double factor) { return factor >= 1.5 ? 2 : 1; }  // NaN too: 1

HostedEditor::Size HostedEditor::size(int scale) const
{
    if (!editor || !isEditorScale(scale)) return {};
    // The window at the editor's scale now, in proportion: the pictures come
    // at exactly one size and twice it.
    const CRect rect = editor->size();
    const int own = editor->getScale();
    return {rect.width() / own * scale, rect.height() / own * scale};
}

bool HostedEditor::open(void* parent, int scale)
{
    if (!editor || !parent || !isEditorScale(scale)) return false;
    close();
    // Another view's window gives way to this one.
    editor->close();
    if (!editor->setScale(scale) || !editor->open(parent)) return false;
    setHolder(editor, this);
    // The first picture now, and the window's first events read: they may
    // already wait inside the connection, where a host that watches only
    // its descriptor would never see them.
    editor->idle();
    return true;
}

void HostedEditor::close()
{
    stopWindowTimer();
    if (!holds()) return;
    setHolder(editor, nullptr);
    editor->close();
}

bool HostedEditor::holds() const { return editor && holderOf(editor) == this; }

#if defined(_WIN32)
bool HostedEditor::idleOnWindowTimer(unsigned milliseconds)
{
    const std::uintptr_t own = window();
    if (!own) return false;
    stopWindowTimer();
    if (!SetTimer(reinterpret_cast<HWND>(own), reinterpret_cast<UINT_PTR>(this), milliseconds, idleView)) return false;
    timerWindow = own;
    return true;
}

// A window already gone (closed inside an own call) took its timer with it.
void HostedEditor::stopWindowTimer()
{
    if (timerWindow) KillTimer(reinterpret_cast<HWND>(timerWindow), reinterpret_cast<UINT_PTR>(this));
    timerWindow = 0;
}
#else
bool HostedEditor::idleOnWindowTimer(unsigned) { return false; }
void HostedEditor::stopWindowTimer() {}
#endif

bool HostedEditor::isOpen() const { return holds() && !editor->isClosed(); }

// Nothing of the view after the idle: the host may have destroyed it by then.
void HostedEditor::onTimer()
{
    if (holds()) editor->idle();
}

void HostedEditor::onFdReady()
{
    if (holds()) editor->idle();
}

WindowBackend* HostedEditor::backend() const
{
    CFrame* frame = isOpen() ? editor->getFrame() : nullptr;
    return frame ? &frame->backend() : nullptr;
}

std::uintptr_t HostedEditor::window() const
{
    const WindowBackend* open = backend();
    return open ? open->nativeWindow() : 0;
}

int HostedEditor::connectionFd() const
{
    const WindowBackend* open = backend();
    return open ? open->connectionFd() : -1;
}
