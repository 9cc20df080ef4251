#include "editor/program_entries.h"

#include <atomic>

namespace {

// A reader that sees a byte of a newer text (a release store after that
// write's odd count) then sees that count or a later one when it checks;
// on x86 these are plain moves.
void storeByte(char& target, char value) { std::atomic_ref<char>(target).store(value, std::memory_order_release); }
char loadByte(const char& source)
{
    return std::atomic_ref<char>(const_cast<char&>(source)).load(std::memory_order_acquire);
}

}  // namespace

void ProgramEntries::write(int index, const char* text)
{
    if (!isProgramIndex(index)) return;
    Entry& entry = entries[std::size_t(index)];
    std::uint32_t sequence = entry.sequence.load(std::memory_order_relaxed);
    for (;;) {
        if (sequence & 1) {
            sequence = entry.sequence.load(std::memory_order_relaxed);
            continue;
        }
        if (entry.sequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
            break;
    }
    std::size_t i = 0;
    for (; text && text[i] != 0 && i + 1 < kTextSize; ++i) storeByte(entry.text[i], text[i]);
    storeByte(entry.text[i], 0);
    entry.sequence.store(sequence + 2, std::memory_order_release);
}

void ProgramEntries::read(int index, char* text) const
{
    if (!isProgramIndex(index)) {
        *text = 0;
        return;
    }
    const Entry& entry = entries[std::size_t(index)];
    for (;;) {
        const std::uint32_t before = entry.sequence.load(std::memory_order_acquire);
        if (before & 1) continue;
        for (std::size_t i = 0; i < kTextSize; ++i) text[i] = loadByte(entry.text[i]);
        if (entry.sequence.load(std::memory_order_relaxed) == before) break;
    }
    text[kTextSize - 1] = 0;
}
