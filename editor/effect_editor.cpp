#include "editor/effect_editor.h"

#include <cstdio>

#include "plugin/effect_plugin.h"

namespace {

constexpr int kWindowWidth = 675;
constexpr int kWindowHeight = 399;

}  // namespace

EffectEditor::EffectEditor(EffectPlugin& effect) : AEffEditor(&effect), plugin(effect)
{
    rect = {0, 0, kWindowHeight, kWindowWidth};
    // Construction runs before any other thread knows the effect: the
    // programs-menu texts start from the program store.
    for (VstInt32 i = 0; i < kNumPrograms; ++i) {
        char name[kNameTextSize];
        plugin.programNameAt(i, name);
        char text[ProgramEntries::kTextSize];
        std::snprintf(text, sizeof text, "%d %s", int(i + 1), name);
        entries.write(i, text);
    }
}

void EffectEditor::setParameter(VstInt32 index, float value)
{
    if (isParameterIndex(index))
        news.parameterChanged(index, value);
    else if (index == kAboutIndex)
        news.post(kAboutDismissed);
    else if (index == kCommandIndex && value == 0.0f)
        news.post(kAboutRequested);
    else if (index == kPresetsIndex)
        news.post(kProgramChosen);
}

void EffectEditor::showCurrentProgram() { news.post(kProgramShown); }

void EffectEditor::setProgramEntry(VstInt32 index, const char* text)
{
    if (!isProgramIndex(index)) return;
    entries.write(index, text);
    news.post(kNamesChanged);
}

void EffectEditor::refreshLearnViews() { news.post(kLearnViewsChanged); }

void EffectEditor::postUpdate() {}

void EffectEditor::deferCommand(float value) { news.deferCommand(value); }
