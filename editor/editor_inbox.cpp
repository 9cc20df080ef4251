#include "editor/editor_inbox.h"

// The value is stored before its bit is raised (release) and read after the
// bit was taken (acquire), so a taken bit never shows an older value.
void EditorInbox::parameterChanged(int index, float value)
{
    if (!isParameterIndex(index)) return;
    values[std::size_t(index)].store(value, std::memory_order_relaxed);
    changedParameters.fetch_or(1u << index, std::memory_order_release);
}

void EditorInbox::post(EditorNews item) { news.fetch_or(item, std::memory_order_release); }

void EditorInbox::deferCommand(float value)
{
    command.store(value, std::memory_order_relaxed);
    commandWaiting.store(true, std::memory_order_release);
}

std::uint32_t EditorInbox::takeParameters() { return changedParameters.exchange(0, std::memory_order_acquire); }

float EditorInbox::value(int index) const { return values[std::size_t(index)].load(std::memory_order_relaxed); }

std::uint32_t EditorInbox::takeNews(std::uint32_t kinds)
{
    return news.fetch_and(~kinds, std::memory_order_acquire) & kinds;
}

std::optional<float> EditorInbox::takeCommand()
{
    if (!commandWaiting.exchange(false, std::memory_order_acquire)) return std::nullopt;
    return command.load(std::memory_order_relaxed);
}

void EditorInbox::clear()
{
    takeParameters();
    takeNews();
    takeCommand();
}
