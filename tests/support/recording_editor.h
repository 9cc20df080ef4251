// An editor for tests: it records every call the effect makes on it, in
// order, and keeps the programs-menu texts it was given.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vst2/aeff_editor.h"
#include "plugin/editor_link.h"
#include "plugin/effect_plugin.h"

struct EditorCall {
    std::string name;  // the operation: "setParameter", "postUpdate", ...
    VstInt32 index = 0;
    float value = 0.0f;  // the parameter value, or the wheel distance
};

class RecordingEditor final : public AEffEditor, public EditorLink {
public:
    explicit RecordingEditor(EffectPlugin& effect) : AEffEditor(&effect) {}

    // For setEditorFactory.
    static EditorLink* create(EffectPlugin& effect) { return new RecordingEditor(effect); }
    // The recording editor of an effect built with that factory.
    static RecordingEditor& of(const EffectPlugin& effect);

    void setParameter(VstInt32 index, float value) override { calls.push_back({"setParameter", index, value}); }
    void showCurrentProgram() override { calls.push_back({"showCurrentProgram"}); }
    void setProgramEntry(VstInt32 index, const char* text) override;
    void refreshLearnViews() override { calls.push_back({"refreshLearnViews"}); }
    void postUpdate() override { calls.push_back({"postUpdate"}); }
    bool onWheel(float distance) override;

    // The calls in order, runs of one call written once with their count:
    // "setParameter x12, showCurrentProgram".
    std::string summary() const;
    std::vector<EditorCall> callsNamed(std::string_view name) const;

    std::vector<EditorCall> calls;
    std::array<std::string, kNumPrograms> entries;
    bool wheelAnswer = false;
};
