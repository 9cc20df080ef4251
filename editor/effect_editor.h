// The plug-in's editor window. The effect creates one in its constructor and
// keeps it for its whole life; the host opens and closes the window through
// the dispatcher. The effect reaches it from any thread, but the window's
// views belong to the user-interface thread, which may delete them at any
// moment: the notifications below only leave news in state the editor owns
// for its whole life, and idle applies it on the user-interface thread.
#pragma once

#include "editor/editor_inbox.h"
#include "editor/program_entries.h"
#include "platform/vst2/aeff_editor.h"

class EffectPlugin;

class EffectEditor : public AEffEditor {
public:
    explicit EffectEditor(EffectPlugin& effect);

    // Any thread: after the effect stored and acted on a value (0-11 move
    // their control; 14, 15 with 0.0 and 16 act on the about view and the
    // programs menu).
    void setParameter(VstInt32 index, float value);
    // Any thread: the effect's current program changed.
    void showCurrentProgram();
    // Any thread but the audio thread: the programs-menu text of one entry.
    void setProgramEntry(VstInt32 index, const char* text);
    // Any thread: controller assignments changed.
    void refreshLearnViews();
    // Any thread: the whole picture is to be drawn again.
    void postUpdate();
    // Audio thread: a menu command that the next idle runs.
    void deferCommand(float value);

    // What other threads left for the next idle, and the programs-menu texts.
    EditorInbox& inbox() { return news; }
    const ProgramEntries& programEntries() const { return entries; }

private:
    EffectPlugin& plugin;
    EditorInbox news;
    ProgramEntries entries;
};
