/*
 * Records the effect's calls in order, for a test to compare as one line or pick out by name.
 */
#include "recording_editor.h"

RecordingEditor& RecordingEditor::of(const EffectPlugin& effect)
{
    return *dynamic_cast<RecordingEditor*>(effect.editorLink());
}

// The text goes into entries, not into the call record; an index past the array throws after the
// call is recorded.
void RecordingEditor::setProgramEntry(VstInt32 index, const char* text)
{
    calls.push_back({"setProgramEntry", index});
    entries.at(std::size_t(index)) = text;
}

bool RecordingEditor::onWheel(float distance)
{
    calls.push_back({"onWheel", 0, distance});
    return wheelAnswer;
}

// Runs are joined by name alone: setParameter for index 3, then for index 4, gives "setParameter
// x2".
std::string RecordingEditor::summary() const
{
    std::string text;
    for (std::size_t i = 0; i < calls.size();) {
        std::size_t run = 1;
        while (i + run < calls.size() && calls[i + run].name == calls[i].name) ++run;
        if (!text.empty()) text += ", ";
        text += calls[i].name;
        if (run > 1) text += " x" + std::to_string(run);
        i += run;
    }
    return text;
}

std::vector<EditorCall> RecordingEditor::callsNamed(std::string_view name) const
{
    std::vector<EditorCall> found;
    for (const EditorCall& call : calls)
        if (call.name == name) found.push_back(call);
    return found;
}
