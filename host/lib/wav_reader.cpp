/*
 * Reads a RIFF or RF64 WAV file without libsndfile, by walking its chunks from the front. The
 * format chunk is decoded by readLayout into a Layout, which then tells sampleAt how to turn each
 * sample's bytes into a float. The walk ends at the data chunk, so the format must come before it,
 * as must the ds64 chunk that gives a long RF64 file its real data size.
 */
#include "host/lib/wav_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace vsthost {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Bounds the read buffer: 1024 channels of 8 bytes, 4096 frames at a time, come to 32 MiB.
constexpr int kMostChannels = 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Works on values, not memory, so the host's byte order does not matter: 10 27 gives 0x2710 =
// 10000. count may be at most 8.
std::uint64_t little(const std::uint8_t* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

struct Layout {
    std::uint16_t code = 0;
    int channels = 0;
    double rate = 0.0;
    int bits = 0;
    int sampleBytes = 0;
};

bool readLayout(const std::vector<std::uint8_t>& record, Layout& layout)
{
    if (record.size() < 16) return false;
    layout.code = static_cast<std::uint16_t>(little(&record[0], 2));
    layout.channels = static_cast<int>(little(&record[2], 2));
    layout.rate = static_cast<double>(little(&record[4], 4));
    // Odd widths round up to whole bytes: 12 bits are read as 2 bytes and 20 bits as 3.
    layout.sampleBytes = static_cast<int>(little(&record[14], 2) + 7) / 8;
    layout.bits = layout.sampleBytes * 8;
    if (layout.code == kFormatExtensible) {
        // The sub-format code sits at bytes 24 and 25, past the end of a plain 16-byte record.
        if (record.size() < 26) return false;
        layout.code = static_cast<std::uint16_t>(little(&record[24], 2));  // the sub-format GUID's first field
    }
    // Nothing after this checks the layout again: readWavFile divides by channels * sampleBytes,
    // and sampleAt relies on these widths.
    return layout.channels > 0 && layout.channels <= kMostChannels && layout.rate >= 1.0 &&
           ((layout.code == kFormatPcm && layout.sampleBytes >= 1 && layout.sampleBytes <= 4) ||
            (layout.code == kFormatFloat && (layout.sampleBytes == 4 || layout.sampleBytes == 8)));
}

float sampleAt(const std::uint8_t* bytes, const Layout& layout)
{
    if (layout.code == kFormatFloat) {
        const std::uint64_t bits = little(bytes, layout.sampleBytes);
        double value = 0.0;
        if (layout.sampleBytes == 4) {
            float single;
            const auto narrow = static_cast<std::uint32_t>(bits);
            // Copying the bits reads them as a float without breaking the aliasing rules.
            std::memcpy(&single, &narrow, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return static_cast<float>(value);
    }
    // 0 becomes -1, 128 becomes 0 and 255 just under 1.
    if (layout.sampleBytes == 1) return (static_cast<float>(bytes[0]) - 128.0f) / 128.0f;  // unsigned
    // Left-justified in 32 bits, so the sign lands where it belongs.
    const auto shifted = static_cast<std::uint32_t>(little(bytes, layout.sampleBytes) << (32 - layout.bits));
    // The 16-bit value 0x4000 is shifted to 0x40000000, and 1073741824 / 2147483648 gives 0.5. The
    // division is done in double so that 32-bit samples are rounded once, at the cast to float.
    return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(shifted)) / 2147483648.0);
}

SampleFormat formatOf(const Layout& layout)
{
    if (layout.code == kFormatFloat) return SampleFormat::float32;
    if (layout.sampleBytes == 3) return SampleFormat::pcm24;
    if (layout.sampleBytes == 4) return SampleFormat::pcm32;
    return SampleFormat::pcm16;
}

}  // namespace

bool readWavFile(const std::string& path, AudioData& audio, std::string& error)
{
    const auto fail = [&](const std::string& why) {
        error = "cannot read " + path + ": " + why;
        return false;
    };
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return fail("Is a directory");
    errno = 0;
    // The deleter closes the file on each of the returns below.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail(std::strerror(errno));
    std::uint8_t head[12];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head ||
        (std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0) ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (this build reads WAV files only)");
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;

    Layout layout;
    bool haveLayout = false;
    std::uint64_t rf64DataSize = 0;
    for (;;) {
        std::uint8_t chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, file.get()) != sizeof chunk) return fail("the file has no sample data");
        std::uint64_t size = little(chunk + 4, 4);
        // Tested before the size limit further down, since sample data may well be longer than 1
        // MiB.
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveLayout) return fail("the sample data come before their format");
            // RF64 puts this marker in the 32-bit field when the real size is in ds64.
            if (rf64 && size == 0xFFFFFFFFu) size = rf64DataSize;
            const std::uint64_t frameBytes =
                static_cast<std::uint64_t>(layout.channels) * static_cast<std::uint64_t>(layout.sampleBytes);
            // Rounds down, so a partial frame at the end is left out: 10 bytes of 4-byte frames
            // give 2 frames.
            const std::uint64_t frames = size / frameBytes;
            audio.channels.assign(static_cast<std::size_t>(layout.channels), {});
            std::vector<std::uint8_t> block(frameBytes * 4096);
            for (std::uint64_t done = 0; done < frames;) {
                const std::uint64_t count = std::min<std::uint64_t>(4096, frames - done);
                const std::size_t got = std::fread(block.data(), static_cast<std::size_t>(frameBytes),
                                                   static_cast<std::size_t>(count), file.get());
                // The channels grow by what was really read, so a size field that claims too much
                // does not cause a large allocation. On an early end they keep the frames read so
                // far, although the call returns false.
                for (std::size_t frame = 0; frame < got; ++frame)
                    for (int c = 0; c < layout.channels; ++c)
                        audio.channels[static_cast<std::size_t>(c)].push_back(sampleAt(
                            &block[frame * frameBytes + static_cast<std::size_t>(c * layout.sampleBytes)], layout));
                if (got != count) return fail("the file ends early");
                done += count;
            }
            audio.sampleRate = layout.rate;
            audio.format = formatOf(layout);
            return true;
        }
        // A large chunk is passed over by seeking instead of being read into memory, whatever its
        // name.
        if (size > (1u << 20)) {
            if (std::fseek(file.get(), static_cast<long>(size + size % 2), SEEK_CUR) != 0)
                return fail("the file ends early");
            continue;
        }
        // Chunks are padded to an even length that the size field leaves out: a chunk of 5 bytes
        // takes up 6. Without the padding the next chunk's name would be read one byte off.
        std::vector<std::uint8_t> body(static_cast<std::size_t>(size + size % 2));
        if (std::fread(body.data(), 1, body.size(), file.get()) != body.size()) return fail("the file ends early");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!readLayout(body, layout)) return fail("its samples are in a format this build does not read");
            haveLayout = true;
        } else if (std::memcmp(chunk, "ds64", 4) == 0 && body.size() >= 16) {
            // The first 8 bytes of ds64 are the size of the whole RIFF; the data size follows
            // them, hence the check for 16 bytes.
            rf64DataSize = little(&body[8], 8);
        }
    }
}

}  // namespace vsthost
