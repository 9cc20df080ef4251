// The editor as the host's dispatcher sees it. A concrete editor registers
// itself with its effect on construction, which announces has-editor.
#pragma once

#include "platform/vst2/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(ERect** rect);
    virtual bool open(void* window);
    virtual void close();
    virtual void idle();
    virtual VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers);
    virtual VstInt32 onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers);
    virtual bool onWheel(float distance);
    virtual bool setKnobMode(VstInt32 mode);

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    ERect rect{};
};
