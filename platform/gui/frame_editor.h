// What a frame asks of the editor that owns it: whatever plug-in format the
// editor serves, the frame knows only this.
//
// User-interface thread, every call.
#pragma once

#include <cstdint>

class FrameEditor {
public:
    virtual ~FrameEditor() = default;

    // The host learns that a gesture on tag starts or ends.
    virtual void beginEdit(std::int32_t tag) = 0;
    virtual void endEdit(std::int32_t tag) = 0;
};
