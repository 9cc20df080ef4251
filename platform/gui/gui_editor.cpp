/*
 * Passes the host's editor calls on to a frame and carries update requests from any thread to the
 * user-interface thread. postUpdate only raises a flag, and idle turns it into a single update()
 * however many posts came before. close or the destructor, whichever comes first, deletes the
 * frame and leaves null, which idle and onWheel test before using it.
 */
#include "platform/gui/gui_editor.h"

#include "platform/gui/frame.h"
#include "platform/relaxed.h"
#include "platform/vst2/audio_effect.h"

VstInt32 AEffGUIEditor::knobMode = 0;

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor()
{
    delete frame;
    frame = nullptr;
}

// User-interface thread.
bool AEffGUIEditor::open(void* window)
{
    AEffEditor::open(window);
    postUpdate();
    return true;
}

// User-interface thread.
void AEffGUIEditor::close()
{
    delete frame;
    frame = nullptr;
    AEffEditor::close();
}

// User-interface thread.
void AEffGUIEditor::idle()
{
    if (loadRelaxed(updatePosted) != 0) {
        // Cleared before update() runs, so a post that arrives during the update stays set and is
        // served at the next idle.
        storeRelaxed(updatePosted, std::uint32_t(0));
        update();
    }
    if (frame) frame->idle();
}

// User-interface thread: the host's wheel step goes to the view under the pointer.
bool AEffGUIEditor::onWheel(float distance)
{
    if (!frame || !frame->isOpen()) return false;
    const PointerState pointer = frame->pointer();
    CDrawContext context(frame, frame->framebuffer());
    return frame->onWheel(&context, pointer.where, distance);
}

// User-interface thread.
bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    knobMode = mode;
    return true;
}

// Any thread.
void AEffGUIEditor::postUpdate() { storeRelaxed(updatePosted, std::uint32_t(1)); }

// User-interface thread.
void AEffGUIEditor::beginEdit(VstInt32 index)
{
    if (effect) effect->beginEdit(index);
}

// User-interface thread.
void AEffGUIEditor::endEdit(VstInt32 index)
{
    if (effect) effect->endEdit(index);
}
