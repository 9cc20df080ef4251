#include "editor/editor_inbox.h"

#include <cmath>

// The effect stores the value before it tells (release), and the editor reads
// it after the bit was taken (acquire), so a taken bit never shows an older
// value.
void EditorInbox::parameterChanged(int index)
{
    if (!isParameterIndex(index)) return;
    changedParameters.fetch_or(1u << index, std::memory_order_release);
}

void EditorInbox::post(EditorNews item) { news.fetch_or(item, std::memory_order_release); }

void EditorInbox::deferCommand(float value) { command.store(value, std::memory_order_release); }

std::uint32_t EditorInbox::takeParameters() { return changedParameters.exchange(0, std::memory_order_acquire); }

std::uint32_t EditorInbox::takeNews(std::uint32_t kinds)
{
    return news.fetch_and(~kinds, std::memory_order_acquire) & kinds;
}

std::optional<float> EditorInbox::takeCommand()
{
    const float value = command.exchange(std::numeric_limits<float>::quiet_NaN(), std::memory_order_acquire);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

void EditorInbox::clear()
{
    takeParameters();
    takeNews();
    takeCommand();
}
