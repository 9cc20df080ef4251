// writePng without libpng (the Windows tool has none): the rows go into
// uncompressed deflate blocks, which every PNG reader accepts. The pictures
// are small and only written by tests, so size does not matter here.
#include <array>
#include <cstdio>
#include <memory>

#include "host/lib/png_file.h"

namespace vsthost {

namespace {

// A stored block carries its length in 16 bits, so longer data has to be split.
constexpr std::size_t kLargestStoredBlock = 65535;

// Table-driven CRC-32, one byte per step. The value is inverted on entry and on exit, so passing
// an earlier result as crc continues that checksum over further bytes. The table is built on the
// first call.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, as PNG and the zlib trailer need: 0x01020304 is appended as 01 02 03 04.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data but not the length;
// typeAt marks where it starts. type must have at least four characters.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putBigEndian(out, std::uint32_t(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // needs. 70000 bytes give blocks of 65535 and 4465, the second marked last.
    do {
        const std::size_t length = std::min(kLargestStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(length));
        out.push_back(std::uint8_t(length >> 8));
        // The inverted length lets a reader check the length: 4465 is 0x1171, so the four bytes
        // are 71 11 8E EE.
        out.push_back(std::uint8_t(~length));
        out.push_back(std::uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (std::uint8_t byte : raw) {
        // Reducing at every step keeps both sums within 32 bits however long the input is.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, b << 16 | a);
    return out;
}

}  // namespace

bool writePng(const std::string& path, const RgbImage& image, std::string& error)
{
    const std::size_t rowBytes = std::size_t(image.width) * 3;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != rowBytes * std::size_t(image.height)) {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = image.pixels.begin() + std::ptrdiff_t(rowBytes * std::size_t(y));
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(image.width));
    putBigEndian(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter method, no interlace

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) {
        error = "cannot write " + path;
        return false;
    }
    // release comes first so the smart pointer does not close the file a second time. fclose
    // writes out what is still buffered, so a full disk may show up only here.
    if (std::fclose(out.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace vsthost
