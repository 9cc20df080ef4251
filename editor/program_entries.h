// The programs menu's 128 texts ("%d %s" of number and name), owned by the
// editor for its whole life. A chunk load on a host thread rewrites them
// while the user-interface thread builds or refreshes the menu from them, so
// each entry is guarded by a sequence count: a reader that overlapped a
// write reads again, and no text is ever seen half old and half new.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "interface/control_indices.h"

class ProgramEntries {
public:
    // Room for "128 " and a full 24-character name, with some to spare.
    static constexpr std::size_t kTextSize = 48;

    // Any thread but the audio thread (a writer may briefly wait for
    // another writer of the same entry). Longer texts are cut; an index
    // outside 0..127 is ignored.
    void write(int index, const char* text);
    // Any thread; text must hold kTextSize bytes.
    void read(int index, char* text) const;

private:
    struct Entry {
        std::atomic<std::uint32_t> sequence{0};  // odd while a write is under way
        char text[kTextSize] = {};               // accessed byte by byte as relaxed atomics
    };
    std::array<Entry, kNumPrograms> entries;
};
