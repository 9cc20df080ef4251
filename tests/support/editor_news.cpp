/*
 * Turns what the effect left in the editor's inbox into one line of words, and copies out one
 * programs-menu text, both through EditorTestPeer. Both need an effect that has an editor, as its
 * pointer is dereferenced.
 */
#include "editor_news.h"

#include <cstdint>
#include <optional>

#include "editor/effect_editor.h"
#include "plugin/effect_plugin.h"
#include "editor_test_peer.h"
#include "news_words.h"

std::string takeEditorNews(const EffectPlugin& effect)
{
    EditorInbox& inbox = EditorTestPeer(*effect.effectEditor()).inbox();
    std::string text;
    const auto add = [&text](const std::string& part) { addNews(text, part); };
    if (const std::uint32_t parameters = inbox.takeParameters()) add(parameterNews(parameters));
    const std::uint32_t news = inbox.takeNews();
    const struct {
        EditorNews bit;
        const char* name;
    } kinds[] = {{kProgramShown, "program shown"},     {kNamesChanged, "names"},
                 {kLearnViewsChanged, "learn views"},  {kAboutRequested, "about requested"},
                 {kAboutDismissed, "about dismissed"}, {kProgramChosen, "program chosen"}};
    // The table's order, not the order of arrival, sets the order of the words.
    for (const auto& kind : kinds)
        if (news & kind.bit) add(kind.name);
    // Tested as an optional, so command 0 is reported too; 3.0 reads "command 3".
    if (const std::optional<float> command = inbox.takeCommand()) add("command " + std::to_string(int(*command)));
    return text;
}

std::string programEntry(const EffectPlugin& effect, int index)
{
    char text[ProgramEntries::kTextSize];
    EditorTestPeer(*effect.effectEditor()).programEntries().read(index, text);
    return text;
}
