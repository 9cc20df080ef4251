// Records through host streams that take any sizes, fail, or lie.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "edge/stream_io.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives readWholeStream and writeWholeStream through lambdas over a HostStream, which decides on
// each call how many bytes to move or what wrong answer to give. The whole must arrive intact at
// any mix of sizes, stop at the read limit, and fail as soon as a call answers with an error or an
// impossible count.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 13 + 1);
    return bytes;
}

// A host's stream over bytes: each call moves at most the next of its sizes
// (cycling; 0 for all that was asked), and the call numbered failAt answers
// answer instead.
struct HostStream {
    Bytes bytes;
    std::vector<std::int64_t> sizes{0};
    // Calls are numbered from 0, so -1 matches none and the stream works normally.
    int failAt = -1;
    std::int64_t answer = -1;
    std::size_t position = 0;
    int calls = 0;

    std::int64_t step(std::int64_t asked)
    {
        const int call = calls++;
        if (call == failAt) return answer;
        // With sizes 1, 2, 3 the fourth call, number 3, is back at 1.
        const std::int64_t size = sizes[std::size_t(call) % sizes.size()];
        return std::min(size == 0 ? asked : size, asked);
    }
    std::int64_t read(void* buffer, std::int64_t asked)
    {
        std::int64_t n = step(asked);
        // A false count is passed on with the buffer untouched; copying that many bytes would run
        // past its end.
        if (n < 0 || n > asked) return n;
        // Once everything is read the remainder is 0, and that answer tells the reader the stream
        // has ended.
        n = std::min<std::int64_t>(n, std::int64_t(bytes.size() - position));
        std::memcpy(buffer, bytes.data() + position, std::size_t(n));
        position += std::size_t(n);
        return n;
    }
    std::int64_t write(const void* buffer, std::int64_t asked)
    {
        const std::int64_t n = step(asked);
        if (n <= 0 || n > asked) return n;
        const auto* from = static_cast<const std::uint8_t*>(buffer);
        bytes.insert(bytes.end(), from, from + n);
        return n;
    }
};

std::optional<Bytes> readAll(HostStream& stream, std::size_t limit = kStreamReadLimit)
{
    return readWholeStream([&](void* buffer, std::int64_t size) { return stream.read(buffer, size); }, limit);
}

bool writeAll(HostStream& stream, const Bytes& bytes)
{
    return writeWholeStream([&](const void* buffer, std::int64_t size) { return stream.write(buffer, size); }, bytes);
}

TEST(StreamIoTest, ReadsAndWritesWholeRecordsAtAnySizesTheHostTakes)
{
    const Bytes record = pattern(9664);
    // 9663 is one byte short of the record, and 70000 is more than all of it.
    const std::vector<std::vector<std::int64_t>> sizes = {{0}, {1}, {1, 2, 3, 4, 5, 6, 7}, {4096}, {9663}, {70000}};
    for (const auto& steps : sizes) {
        HostStream in{record, steps};
        EXPECT_EQ(readAll(in), record) << steps.size() << " sizes from " << steps[0];
        HostStream out{{}, steps};
        EXPECT_TRUE(writeAll(out, record));
        EXPECT_EQ(out.bytes, record);
    }
    HostStream empty;
    EXPECT_EQ(readAll(empty), Bytes());
    EXPECT_TRUE(writeAll(empty, {}));
    EXPECT_EQ(empty.calls, 1);  // the read that says end; no write at all
}

TEST(StreamIoTest, ReadsUpToTheLimitAndRefusesMore)
{
    // 100 bytes in sevens are 14 full reads and one of 2. Exactly at the limit is accepted, one
    // byte more is not.
    HostStream atLimit{pattern(100), {7}};
    EXPECT_EQ(readAll(atLimit, 100), pattern(100));
    HostStream past{pattern(101), {7}};
    EXPECT_FALSE(readAll(past, 100));
    HostStream unlimited{pattern(100), {7}};
    // With the largest possible limit, a sum such as limit + 1 would wrap to 0.
    EXPECT_EQ(readAll(unlimited, SIZE_MAX), pattern(100));
    // A stream without end stops at the limit.
    struct Endless {
        // Claims every byte asked for and leaves the buffer alone, since only the count matters
        // here.
        std::int64_t read(void*, std::int64_t size) { return size; }
    } endless;
    EXPECT_FALSE(readWholeStream([&](void* b, std::int64_t s) { return endless.read(b, s); }));
}

TEST(StreamIoTest, AFailingOrLyingCallFailsTheWhole)
{
    const struct {
        const char* what;
        int failAt;
        std::int64_t answer;
        bool readFails, writeFails;
    } cases[] = {
        {"error at the first call", 0, -1, true, true},
        {"error after some bytes", 3, -1, true, true},
        {"another negative answer", 2, -2147483648LL, true, true},
        {"more than asked", 1, 1 << 30, true, true},
        {"a write that takes nothing", 2, 0, false, true},
    };
    for (const auto& c : cases) {
        // 5000 bytes in sevens need over 700 calls, so each failing call comes well before the
        // end.
        HostStream in{pattern(5000), {7}, c.failAt, c.answer};
        EXPECT_EQ(!readAll(in).has_value(), c.readFails) << c.what;
        HostStream out{{}, {7}, c.failAt, c.answer};
        EXPECT_EQ(!writeAll(out, pattern(5000)), c.writeFails) << c.what;
    }
}

}  // namespace
