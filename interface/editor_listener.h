// What the effect tells its editor. Every call may come from any thread
// unless it says otherwise, while the editor's window may be opened or closed
// at any moment on the user-interface thread: an implementation only leaves
// news in state it owns for its whole life and applies it at its next idle,
// and it never waits.
#pragma once

#include <cstdint>

class EditorListener {
public:
    virtual ~EditorListener() = default;

    // Any thread: the effect stored and acted on index's value (0-11 move
    // their control; 14, 15 with 0.0 and 16 act on the about view and the
    // programs menu).
    virtual void setParameter(std::int32_t index, float value) = 0;
    // Any thread: the effect's current program changed.
    virtual void showCurrentProgram() = 0;
    // Any thread but the audio thread: the programs-menu text of one entry.
    virtual void setProgramEntry(std::int32_t index, const char* text) = 0;
    // Any thread: controller assignments or the pending learn changed.
    virtual void refreshLearnViews() = 0;
    // Any thread but the user-interface thread: a menu command whose
    // question must wait for the editor's next idle (dropped while the
    // window is closed).
    virtual void deferCommand(float value) = 0;
};
