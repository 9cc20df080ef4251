/*
 * Hands each editor call to the view, converting types and keeping the base's open and close in
 * step with it.
 */
#include "plugin/aeff_gui_editor.h"

#include "editor/effect_editor.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner, EffectEditor& editorView) : AEffEditor(owner), view(editorView) {}

bool AEffGUIEditor::getRect(ERect** answer)
{
    const CRect size = view.size();
    // Kept in the object because the host reads it through the returned pointer after this call;
    // coordinates narrow to 16 bits.
    rect = {VstInt16(size.top), VstInt16(size.left), VstInt16(size.bottom), VstInt16(size.right)};
    *answer = &rect;
    return true;
}

bool AEffGUIEditor::open(void* window)
{
    AEffEditor::open(window);
    return view.open(window);
}

void AEffGUIEditor::close()
{
    // Reverse of open: the view closes before the base.
    view.close();
    AEffEditor::close();
}

void AEffGUIEditor::idle() { view.idle(); }

VstInt32 AEffGUIEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers)
{
    return view.onKeyDown(character, virtualKey, modifiers) ? 1 : 0;
}

bool AEffGUIEditor::onWheel(float distance) { return view.onWheel(distance); }

bool AEffGUIEditor::setKnobMode(VstInt32 mode) { return view.setKnobMode(mode); }
