// writePng without libpng (the Windows tool has none): the rows, unfiltered,
// compressed with zlib.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "host/lib/output_file.h"
#include "host/lib/png_file.h"

namespace vsthost {

namespace {

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// The CRC starts at the type and ends with the data; the length field in front is left out, as PNG
// demands. The leading 0 is zlib's starting value.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putBigEndian(out, std::uint32_t(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, std::uint32_t(::crc32(0, out.data() + typeAt, uInt(out.size() - typeAt))));
}

// A zlib stream of the bytes; empty when zlib fails.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& raw)
{
    // The bound is the worst case for incompressible input, so a single compress2 call has enough
    // room. size goes in as the capacity and comes back as the length used, to which the buffer is
    // then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(size);
    return out;
}

}  // namespace

// Builds the complete file in memory before touching the disk, so bad dimensions or failed
// compression leave an existing file alone.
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
        // Each row has its own filter byte, so a 2 x 2 picture becomes 2 * (6 + 1) = 14 raw bytes.
        raw.push_back(0);  // no filter
        const auto row = image.pixels.begin() + std::ptrdiff_t(rowBytes * std::size_t(y));
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(image.width));
    putBigEndian(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter method, no interlace

    const std::vector<std::uint8_t> data = compressed(raw);
    // A valid zlib stream has at least a header and a checksum, so empty can only mean failure.
    if (data.empty()) {
        error = "cannot write " + path + ": the picture cannot be compressed";
        return false;
    }
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", data);
    putChunk(file, "IEND", {});
    return writeWholeFile(path, file, error);
}

}  // namespace vsthost
