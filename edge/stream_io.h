// Whole records through a host's stream, whatever sizes its calls take: a
// host may hand back fewer bytes than asked on any read or write, one at a
// time if it likes, and says end only by reading nothing. Each edge wraps its
// format's stream in callables of one shape:
//   read(void* buffer, std::int64_t size)        -> bytes read (0 at the end, negative on error)
//   write(const void* buffer, std::int64_t size) -> bytes written (negative on error)
// A call that answers more than it was asked, or a write that takes nothing,
// is a failure too: nothing is trusted past it.
//
// Threads: whichever thread the host saves and loads state on (pure).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// More than any record of ours: a stream that goes on past it is not ours.
inline constexpr std::size_t kStreamReadLimit = std::size_t(1) << 20;

// Every byte up to the stream's end; nothing when a read fails or the stream
// holds more than limit bytes.
template <typename Read>
std::optional<std::vector<std::uint8_t>> readWholeStream(Read&& read, std::size_t limit = kStreamReadLimit)
{
    constexpr std::size_t kStep = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    for (;;) {
        // One byte past the limit shows a stream that is too long.
        const std::size_t have = bytes.size();
        const std::size_t room = limit - have;
        const std::size_t want = room < kStep ? room + 1 : kStep;
        bytes.resize(have + want);
        const std::int64_t got = read(static_cast<void*>(bytes.data() + have), std::int64_t(want));
        if (got < 0 || std::uint64_t(got) > want) return std::nullopt;
        bytes.resize(have + std::size_t(got));
        if (got == 0) return bytes;
        if (bytes.size() > limit) return std::nullopt;
    }
}

// All of bytes, in as many writes as the stream takes; false when one fails.
template <typename Write>
bool writeWholeStream(Write&& write, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const std::int64_t put = write(static_cast<const void*>(bytes.data() + done), std::int64_t(left));
        if (put <= 0 || std::uint64_t(put) > left) return false;
        done += std::size_t(put);
    }
    return true;
}
