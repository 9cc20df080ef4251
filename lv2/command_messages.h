// Messages a menu command shows, kept as text in room of a fixed size until
// they travel to the editor: the audio thread may hold them, so nothing here
// allocates. A message that finds no room is dropped.
//
// Thread class: whoever owns the instance (the worker while it runs a
// command, the audio thread otherwise); no call is safe beside another.
#pragma once

#include <cstddef>
#include <cstring>

namespace lv2bundle {

class CommandMessages {
public:
    bool empty() const { return first == end; }
    void clear() { first = end = 0; }

    bool add(const char* text, const char* caption)
    {
        const std::size_t textSize = std::strlen(text) + 1;
        const std::size_t captionSize = std::strlen(caption) + 1;
        if (first == end) clear();
        if (kRoom - end < textSize + captionSize) return false;
        std::memcpy(buffer + end, text, textSize);
        std::memcpy(buffer + end + textSize, caption, captionSize);
        end += textSize + captionSize;
        return true;
    }
    void append(const CommandMessages& other)
    {
        for (std::size_t at = other.first; at < other.end;) {
            const char* text = other.buffer + at;
            const char* caption = text + std::strlen(text) + 1;
            add(text, caption);
            at = std::size_t(caption + std::strlen(caption) + 1 - other.buffer);
        }
    }

    // The oldest message; valid while not empty.
    const char* text() const { return buffer + first; }
    const char* caption() const { return text() + std::strlen(text()) + 1; }
    void pop()
    {
        if (empty()) return;
        first = std::size_t(caption() + std::strlen(caption()) + 1 - buffer);
    }

private:
    // A whole Default command whose every write failed fits, twice over.
    static constexpr std::size_t kRoom = 2048;
    char buffer[kRoom] = {};
    std::size_t first = 0;
    std::size_t end = 0;
};

}  // namespace lv2bundle
