// What tests read inside the real editor beyond its operations: the news
// the effect left for its next idle, the programs-menu texts it keeps, and
// the views of its open window (null while it is closed).
#pragma once

#include <cstddef>

#include "editor/effect_editor.h"

class EditorTestPeer {
public:
    explicit EditorTestPeer(EffectEditor& editor) : editor(editor) {}

    EditorInbox& inbox() const { return editor.news; }
    const ProgramEntries& programEntries() const { return editor.entries; }
    const ParameterControlRecord& controlRecord(int index) const { return editor.controls[std::size_t(index)]; }
    COptionMenu* getCommandMenu() const { return editor.commandMenu; }
    COptionMenu* getPresetsMenu() const { return editor.presetsMenu; }
    COptionMenu* getVolumeMenu() const { return editor.volumeMenu; }
    COptionMenu* getAutoGlideMenu() const { return editor.autoGlideMenu; }
    AboutView* getAboutView() const { return editor.aboutView; }
    PanelText* getProgramName() const { return editor.programName; }
    PanelText* getSwitchCaption(int index) const { return editor.switchCaptions[std::size_t(index - kFix)]; }
    const BitmapCache& getBitmapCache() const { return editor.bitmapCache; }
    // The knob mode the host set last (sliders ignore it).
    std::int32_t knobMode() const { return editor.knobMode; }

private:
    EffectEditor& editor;
};
