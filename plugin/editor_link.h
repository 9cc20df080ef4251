// The calls the effect makes into its editor. Each does nothing while the
// editor's window is closed.
#pragma once

#include "platform/vst2/aeffect.h"

class EffectPlugin;

class EditorLink {
public:
    virtual ~EditorLink() = default;

    virtual void setParameter(VstInt32 index, float value) = 0;
    virtual void showCurrentProgram() = 0;
    virtual void setProgramEntry(VstInt32 index, const char* text) = 0;
    virtual void refreshLearnViews() = 0;
    virtual void postUpdate() = 0;
    virtual bool onWheel(float distance) = 0;
};

// Builds the editor of an effect under construction, which the editor
// registers itself with; answers null when the editor cannot be allocated.
using EditorFactory = EditorLink* (*)(EffectPlugin& effect);

// The factory used by construction; none means the effect gets no editor.
EditorFactory editorFactory();
void setEditorFactory(EditorFactory factory);
