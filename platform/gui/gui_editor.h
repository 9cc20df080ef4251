// An editor drawn with the view toolkit: the host opens it in its window,
// idles it and closes it through the dispatcher (user-interface thread).
#pragma once

#include <cstdint>

#include "platform/vst2/aeff_editor.h"

class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // User-interface thread.
    bool open(void* window) override;  // records the window and posts an update
    void close() override;
    void idle() override;               // update() after postUpdate, then the frame's idle
    bool onWheel(float distance) override;  // to the view under the pointer
    bool setKnobMode(VstInt32 mode) override;
    virtual void update() {}

    // Any thread: asks for update() at the next idle.
    void postUpdate();

    // The host learns of a gesture's start and end (user-interface thread).
    void beginEdit(VstInt32 index);
    void endEdit(VstInt32 index);

    CFrame* getFrame() const { return frame; }
    static VstInt32 getKnobMode() { return knobMode; }

protected:
    CFrame* frame = nullptr;

private:
    std::uint32_t updatePosted = 0;  // relaxed atomic flag
    static VstInt32 knobMode;
};
