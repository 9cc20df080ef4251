// What the core tells its editor, heard by a stand-in listener and described
// in the words takeEditorNews uses for the real editor's news: "parameters 3
// 8", "all parameters" for 0 to 11, "program shown", "names", "learn views",
// "command N". For tests of the core without an editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "effect/effect.h"
#include "interface/editor_listener.h"
#include "tests/support/news_words.h"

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
    void setProgramEntry(std::int32_t, const char*) override { names = true; }
    void refreshLearnViews() override { learnViews = true; }
    void deferCommand(float value) override { command = value; }

    // Describes what was heard since the last call ("" for nothing).
    std::string take()
    {
        std::string text;
        const auto add = [&text](const std::string& part) { addNews(text, part); };
        if (parameters != 0) add(parameterNews(parameters));
        if (programShown) add("program shown");
        if (names) add("names");
        if (learnViews) add("learn views");
        if (command) add("command " + std::to_string(int(*command)));
        parameters = 0;
        programShown = names = learnViews = false;
        command.reset();
        return text;
    }

private:
    Effect& effect;
    std::uint32_t parameters = 0;
    bool programShown = false;
    bool names = false;
    bool learnViews = false;
    std::optional<float> command;
};
