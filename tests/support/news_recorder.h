// What the core tells its editor, heard by a stand-in listener and described
// in a few words: "parameters 3 8", "all parameters" for 0 to 11, "program
// shown", "names", "learn views", "command N". It also keeps the
// programs-menu texts as an editor's menu would show them. For tests of the
// core without an editor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "effect/effect.h"
#include "interface/control_indices.h"
#include "interface/editor_listener.h"

class NewsRecorder final : public EditorListener {
public:
    // Listens to effect until destroyed.
    explicit NewsRecorder(Effect& effect) : effect(effect) { effect.setEditorListener(this); }
    ~NewsRecorder() override { effect.setEditorListener(nullptr); }
    NewsRecorder(const NewsRecorder&) = delete;
    NewsRecorder& operator=(const NewsRecorder&) = delete;

    void setParameter(std::int32_t index, float) override
    {
        if (isParameterIndex(index)) parameters |= 1u << index;
    }
    void showCurrentProgram() override { programShown = true; }
    void setProgramEntry(std::int32_t index, const char* text) override
    {
        if (isProgramIndex(index)) entries[std::size_t(index)] = text;
        names = true;
    }
    void refreshLearnViews() override { learnViews = true; }
    void deferCommand(float value) override { command = value; }

    // Describes what was heard since the last call ("" for nothing).
    std::string take()
    {
        std::string text;
        const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
        if (parameters == (1u << kNumParameters) - 1) {
            add("all parameters");
        } else if (parameters != 0) {
            std::string list = "parameters";
            for (int i = 0; i < kNumParameters; ++i)
                if (parameters & (1u << i)) list.append(" ").append(std::to_string(i));
            add(list);
        }
        if (programShown) add("program shown");
        if (names) add("names");
        if (learnViews) add("learn views");
        if (command) add("command " + std::to_string(int(*command)));
        parameters = 0;
        programShown = names = learnViews = false;
        command.reset();
        return text;
    }

    // The programs-menu text of program index as last heard, for example "6 Init".
    const std::string& entry(std::int32_t index) const { return entries.at(std::size_t(index)); }

private:
    Effect& effect;
    std::uint32_t parameters = 0;
    bool programShown = false;
    bool names = false;
    bool learnViews = false;
    std::optional<float> command;
    std::array<std::string, kNumPrograms> entries;
};
