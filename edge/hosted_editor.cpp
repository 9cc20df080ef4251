#include "edge/hosted_editor.h"

#include <cmath>

#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/window_backend.h"

namespace {

bool isEditorScale(int scale) { return scale == 1 || scale == 2; }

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
    editor->close();
    if (!editor->setScale(scale) || !editor->open(parent)) return false;
    // The first picture now, and the window's first events read: they may
    // already wait inside the connection, where a host that watches only
    // its descriptor would never see them.
    editor->idle();
    return true;
}

void HostedEditor::close()
{
    if (editor) editor->close();
}

bool HostedEditor::isOpen() const { return editor && !editor->isClosed(); }

// Nothing of the view after the idle: the host may have destroyed it by then.
void HostedEditor::onTimer()
{
    if (editor) editor->idle();
}

void HostedEditor::onFdReady()
{
    if (editor) editor->idle();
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
