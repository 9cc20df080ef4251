// The editor as the host's dispatcher reaches it: the VST 2 side of the
// format-free EffectEditor. It registers itself with its effect on
// construction (which announces has-editor) and forwards the editor
// opcodes; the window's size is the editor's.
//
// User-interface thread, every call.
#pragma once

#include "platform/vst2/aeff_editor.h"

class EffectEditor;

class AEffGUIEditor : public AEffEditor {
public:
    AEffGUIEditor(AudioEffect* effect, EffectEditor& view);

    // The editor's size, asked for only now: a scan that never shows the
    // editor never reaches the display.
    bool getRect(ERect** rect) override;
    bool open(void* window) override;
    void close() override;
    void idle() override;
    VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
    bool onWheel(float distance) override;
    bool setKnobMode(VstInt32 mode) override;

private:
    EffectEditor& view;
};
