/*
 * Supplies the base behaviour of an editor: it keeps the host's window from open to close and
 * answers keys, wheel and knob mode with 0 or false.
 */
#include "platform/vst2/aeff_editor.h"

#include "platform/vst2/audio_effect.h"

AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner)
{
    if (effect) effect->setEditor(this);
}

// The host gets a pointer into this object, valid only while the editor lives.
bool AEffEditor::getRect(ERect** result)
{
    *result = &rect;
    return true;
}

bool AEffEditor::open(void* window)
{
    systemWindow = window;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }
void AEffEditor::idle() {}
VstInt32 AEffEditor::onKeyDown(VstInt32, VstInt32, VstInt32) { return 0; }
VstInt32 AEffEditor::onKeyUp(VstInt32, VstInt32, VstInt32) { return 0; }
bool AEffEditor::onWheel(float) { return false; }
bool AEffEditor::setKnobMode(VstInt32) { return false; }
