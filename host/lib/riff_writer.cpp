/*
 * Writes a WAV or RF64 header with placeholder sizes, appends samples as little-endian bytes, and
 * finally seeks back to fill in the real sizes. open must come first, then the writes, then close,
 * because open records the offsets that close patches and the writes add up the frame count that
 * close turns into sizes. The file needs to stay positioned at the end of the data between these
 * calls. It is flushed at the end but not closed.
 */
#include "host/lib/riff_writer.h"

#include <cerrno>
#include <cstring>

namespace vsthost {

namespace {

// Collects the header byte by byte, so the result does not depend on the machine's byte order and
// size() gives the file offset of the next field.
class HeaderBytes {
public:
    // The array of five includes the terminator, which is left out.
    void text(const char (&four)[5]) { out.insert(out.end(), four, four + 4); }
    void u16(std::uint32_t value) { little(value, 2); }
    void u32(std::uint32_t value) { little(value, 4); }
    void u64(std::uint64_t value) { little(value, 8); }
    // The count low bytes of value, lowest first.
    void little(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    long size() const { return static_cast<long>(out.size()); }
    const std::vector<std::uint8_t>& data() const { return out; }

private:
    std::vector<std::uint8_t> out;
};

// In RF64 this value in a 32-bit field sends readers to the ds64 chunk, so it stays there for
// good; in plain WAV close overwrites it.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr long kRiffSizeOffset = 4;
// 12 bytes of RIFF header and 8 of ds64 chunk header come before it, so the ds64 chunk must stay
// first.
constexpr long kDs64Offset = 20;  // the 64-bit RIFF size, then the data size and the frame count

// Leaves the file position just after the patched field, so the caller has to seek again before
// appending.
bool putLittle(std::FILE* file, long offset, std::uint64_t value, int count)
{
    HeaderBytes bytes;
    bytes.little(value, count);
    return std::fseek(file, offset, SEEK_SET) == 0 &&
           std::fwrite(bytes.data().data(), 1, bytes.data().size(), file) == bytes.data().size();
}

}  // namespace

bool RiffWriter::open(std::FILE* out, double sampleRate, int channels, SampleFormat format, bool rf64,
                      std::string& error)
{
    file = out;
    channelCount = channels;
    sampleFormat = format;
    isRf64 = rf64;
    frameCount = 0;
    const bool isFloat = format == SampleFormat::float32;
    const int sampleBytes = bytesPerSample(format);
    const bool extensible = channels > 2 || (!isFloat && sampleBytes > 2);

    HeaderBytes header;
    header.text(rf64 ? "RF64" : "RIFF");
    header.u32(kUnknownSize);
    header.text("WAVE");
    if (rf64) {
        header.text("ds64");
        header.u32(28);
        header.u64(0);  // RIFF size
        header.u64(0);  // data size
        header.u64(0);  // frames
        header.u32(0);  // no table
    }
    header.text("fmt ");
    // 16 bytes is the basic record, 18 adds the extension size, and 40 adds the 22 bytes of the
    // extension: 2 valid bits, 4 speaker mask, 16 GUID.
    header.u32(extensible ? 40 : isFloat ? 18 : 16);
    header.u16(extensible ? kFormatExtensible : isFloat ? kFormatFloat : kFormatPcm);
    header.u16(static_cast<std::uint32_t>(channels));
    header.u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 48000 Hz in 16-bit stereo is 48000 * 4 = 192000.
    header.u32(static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels * sampleBytes));
    header.u16(static_cast<std::uint32_t>(channels * sampleBytes));
    header.u16(static_cast<std::uint32_t>(sampleBytes * 8));
    if (extensible) {
        header.u16(22);
        header.u16(static_cast<std::uint32_t>(sampleBytes * 8));       // valid bits
        // Front centre for mono, front left and right for stereo. With more channels the mask is
        // 0, which assigns no positions.
        header.u32(channels == 1 ? 0x4u : channels == 2 ? 0x3u : 0u);  // speaker positions
        // The format code fills the GUID's first four bytes; the three words after it are the same
        // for PCM and float.
        header.u32(isFloat ? kFormatFloat : kFormatPcm);               // sub-format GUID
        for (std::uint32_t word : {0x00100000u, 0xAA000080u, 0x719B3800u}) header.u32(word);
    } else if (isFloat) {
        header.u16(0);
    }
    if (isFloat) {
        header.text("fact");
        header.u32(4);
        factOffset = header.size();
        header.u32(rf64 ? kUnknownSize : 0);
    } else {
        factOffset = -1;
    }
    header.text("data");
    dataSizeOffset = header.size();
    header.u32(rf64 ? kUnknownSize : 0);
    dataStart = header.size();
    if (std::fwrite(header.data().data(), 1, header.data().size(), file) != header.data().size()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool RiffWriter::writeFloats(const float* samples, std::int64_t frames, std::string& error)
{
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount);
    bytes.resize(count * 4);
    // Copies the bit pattern with memcpy, then splits it lowest byte first. close computes sizes
    // from sampleFormat, so this is for float32 files only.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return writeBytes(frames, error);
}

bool RiffWriter::writeIntegers(const int* samples, std::int64_t frames, std::string& error)
{
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount);
    const int sampleBytes = bytesPerSample(sampleFormat);
    bytes.resize(count * static_cast<std::size_t>(sampleBytes));
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto bits = static_cast<std::uint32_t>(samples[i]);
        // Keeps the top bytes of the left-justified value, lowest of them first: with 2-byte
        // samples 0x12345678 is written as 34 12.
        for (int b = 4 - sampleBytes; b < 4; ++b) bytes[at++] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return writeBytes(frames, error);
}

bool RiffWriter::writeBytes(std::int64_t frames, std::string& error)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        error = std::strerror(errno);
        return false;
    }
    // Counted only after a complete write, since close derives the sizes from it.
    frameCount += static_cast<std::uint64_t>(frames);
    return true;
}

bool RiffWriter::close(std::string& error)
{
    const std::uint64_t dataBytes = frameCount * static_cast<std::uint64_t>(channelCount) *
                                    static_cast<std::uint64_t>(bytesPerSample(sampleFormat));
    bool written = true;
    if (dataBytes % 2 != 0) written = std::fputc(0, file) != EOF;
    // The RIFF size leaves out the first 8 bytes but includes the pad byte, which the data size
    // does not. With dataStart 68 and 9 data bytes it is 68 - 8 + 9 + 1 = 70.
    const std::uint64_t riffBytes = static_cast<std::uint64_t>(dataStart) - 8 + dataBytes + dataBytes % 2;
    if (isRf64) {
        written = written && putLittle(file, kDs64Offset, riffBytes, 8) &&
                  putLittle(file, kDs64Offset + 8, dataBytes, 8) && putLittle(file, kDs64Offset + 16, frameCount, 8);
    } else {
        written = written && putLittle(file, kRiffSizeOffset, riffBytes, 4) &&
                  putLittle(file, dataSizeOffset, dataBytes, 4) &&
                  (factOffset < 0 || putLittle(file, factOffset, frameCount, 4));
    }
    // The patches moved the position into the header, so it goes back to the end. Flushing here
    // lets errors from buffered writes reach the result.
    written = written && std::fseek(file, 0, SEEK_END) == 0 && std::fflush(file) == 0;
    if (!written) error = std::strerror(errno);
    file = nullptr;
    return written;
}

}  // namespace vsthost
