/*
 * Builds and parses VST 2 preset files as byte vectors in memory. The writing functions send a
 * shared header, their own fields and the chunk through a Writer, which fills in the size field
 * last. Reading moves a single Reader forward: readPresetFile takes the outer fields and passes
 * program records to readProgram, for a program file and for a bank of parameter values alike. The
 * Reader's read methods check no bounds, so has() must be asked before a run of reads.
 */
#include "host/tool/preset_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace vsthost::tool {

namespace {

constexpr std::uint32_t kChunkMagic = 0x43636E4B;      // 'CcnK'
constexpr std::uint32_t kProgramValues = 0x4678436B;   // 'FxCk'
constexpr std::uint32_t kProgramChunk = 0x46504368;    // 'FPCh'
constexpr std::uint32_t kBankValues = 0x4678426B;      // 'FxBk'
constexpr std::uint32_t kBankChunk = 0x46424368;       // 'FBCh'
// Seven fields of four bytes and the name: 28 + 28.
constexpr std::size_t kProgramHeader = 56;             // up to the values, or the chunk's size
// The same seven fields and the reserved bytes: 28 + 128.
constexpr std::size_t kBankHeader = 156;
constexpr std::size_t kNameBytes = 28;
constexpr std::size_t kBankReserved = 128;

class Writer {
public:
    void u32(std::uint32_t value)
    {
        // The top byte goes first whatever the host's byte order: 0x43636E4B is written as 43 63
        // 6E 4B.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void i32(VstInt32 value) { u32(static_cast<std::uint32_t>(value)); }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void name(const std::string& text)
    {
        // NUL-padded, with room for the terminator.
        const std::size_t length = std::min(text.size(), kNameBytes - 1);
        // A name of 40 bytes is cut to 27 and gets one NUL; a name of 5 bytes gets 23.
        bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        zeros(kNameBytes - length);
    }
    void raw(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    // The size field counts the bytes after itself.
    std::vector<std::uint8_t> finished()
    {
        // The header must have been written, or the subtraction would wrap. With a chunk of 100
        // bytes a program file has 56 + 4 + 100 = 160 bytes, and the field holds 152.
        const auto size = static_cast<std::uint32_t>(bytes.size() - 8);
        for (std::size_t i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
        // Moves the buffer out, so the Writer is spent after this call.
        return std::move(bytes);
    }

private:
    std::vector<std::uint8_t> bytes;
};

// Writes the 28 bytes that both kinds of file begin with. The last field counts parameters in a
// program file and programs in a bank.
void header(Writer& out, std::uint32_t magic, VstInt32 version, const PresetOwner& owner, VstInt32 count)
{
    out.u32(kChunkMagic);
    out.u32(0);  // size, filled in at the end
    out.u32(magic);
    out.i32(version);
    out.i32(owner.uniqueId);
    out.i32(owner.version);
    out.i32(count);
}

// Keeps a reference to the bytes, so the vector must outlive the Reader.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t end)
        : bytes(bytes), at(start), end(end)
    {
    }
    // Compares with what is left instead of adding to the position, so a huge count from the file
    // cannot overflow the sum. This relies on the position never passing the end.
    bool has(std::size_t count) const { return count <= end - at; }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | bytes[at++];
        return value;
    }
    VstInt32 i32() { return static_cast<VstInt32>(u32()); }
    float f32()
    {
        const std::uint32_t bits = u32();
        float value;
        // Copies the bit pattern; reading the integer through a float pointer would break the
        // aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string name()
    {
        const auto* first = reinterpret_cast<const char*>(&bytes[at]);
        at += kNameBytes;
        // The length is bounded by the field, so a name that fills all 28 bytes without a NUL is
        // read whole and no further.
        return std::string(first, strnlen(first, kNameBytes));
    }
    void skip(std::size_t count) { at += count; }
    std::vector<std::uint8_t> take(std::size_t count)
    {
        std::vector<std::uint8_t> out(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
        return out;
    }
    std::size_t position() const { return at; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at;
    std::size_t end;
};

// One program record from its magic on: the parameter form, or (for a
// program file) the opaque one.
bool readProgram(Reader& in, PresetContents& contents, bool chunkAllowed, std::string& error)
{
    // The caller has already consumed the 'CcnK' and the size, 8 of the header's 56 bytes. This
    // one check covers the reads up to the name.
    if (!in.has(kProgramHeader - 8)) {
        error = "a program record is cut short";
        return false;
    }
    const std::uint32_t magic = in.u32();
    in.skip(4);  // its version
    // Braces evaluate their items from left to right, so the ID is read before the version; as
    // function arguments the two reads would have no fixed order.
    const PresetOwner owner{in.i32(), in.i32()};
    const VstInt32 count = in.i32();
    PresetProgram program{in.name(), {}};
    // Only the first record sets the owner, which is why this runs before the program is added to
    // the list.
    if (contents.programs.empty() && !contents.opaque) contents.owner = owner;
    if (magic == kProgramChunk && chunkAllowed) {
        if (!in.has(4)) {
            error = "the chunk's size is missing";
            return false;
        }
        const std::uint32_t size = in.u32();
        if (!in.has(size)) {
            error = "the chunk is cut short";
            return false;
        }
        contents.opaque = true;
        contents.chunk = in.take(size);
        // An opaque program file also yields one entry, with its name and no values.
        contents.programs.push_back(std::move(program));
        return true;
    }
    if (magic != kProgramValues) {
        error = "a program record is neither 'FxCk' nor 'FPCh'";
        return false;
    }
    // Checks the whole run of values at once, so the loop below can read without further tests. A
    // count of 0 is accepted and gives a program without values.
    if (count < 0 || !in.has(static_cast<std::size_t>(count) * 4)) {
        error = "the parameter values are cut short";
        return false;
    }
    for (VstInt32 i = 0; i < count; ++i) program.values.push_back(in.f32());
    contents.programs.push_back(std::move(program));
    return true;
}

std::string lowerCase(std::string text)
{
    // std::tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

PresetKind presetKindForPath(const std::string& path)
{
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    if (extension == ".fxp") return PresetKind::program;
    if (extension == ".fxb") return PresetKind::bank;
    return PresetKind::raw;
}

std::vector<std::uint8_t> programFile(const PresetOwner& owner, VstInt32 numParams, const std::string& name,
                                      const std::vector<std::uint8_t>& chunk)
{
    Writer out;
    header(out, kProgramChunk, 1, owner, numParams);
    out.name(name);
    out.u32(static_cast<std::uint32_t>(chunk.size()));
    out.raw(chunk);
    return out.finished();
}

std::vector<std::uint8_t> bankFile(const PresetOwner& owner, VstInt32 numPrograms,
                                   const std::vector<std::uint8_t>& chunk)
{
    Writer out;
    header(out, kBankChunk, 1, owner, numPrograms);
    // In a version 1 bank the whole area is zero; readPresetFile looks for a current program there
    // only from version 2 on.
    out.zeros(kBankReserved);
    out.u32(static_cast<std::uint32_t>(chunk.size()));
    out.raw(chunk);
    return out.finished();
}

std::optional<PresetContents> readPresetFile(const std::vector<std::uint8_t>& bytes, PresetKind kind,
                                             std::string& error)
{
    Reader in(bytes, 0, bytes.size());
    // Every fixed field lies within these bytes, so the reads up to the end of the header need no
    // check of their own.
    const std::size_t headerBytes = kind == PresetKind::bank ? kBankHeader : kProgramHeader;
    // The size field is not to be trusted (writers disagree on it): the counts and sizes inside are.
    if (!in.has(headerBytes) || in.u32() != kChunkMagic) {
        error = std::string("not a VST 2 ") + (kind == PresetKind::bank ? "bank" : "program") +
                " file (no 'CcnK' header)";
        return std::nullopt;
    }
    in.skip(4);
    PresetContents contents;
    if (kind == PresetKind::program) {
        if (!readProgram(in, contents, true, error)) return std::nullopt;
        return contents;
    }
    const std::uint32_t magic = in.u32();
    const VstInt32 version = in.i32();
    contents.owner = {in.i32(), in.i32()};
    const VstInt32 count = in.i32();
    // The current program takes the first 4 of the 128 reserved bytes, so both branches end at
    // byte 156. Its value is passed on without a comparison with the program count.
    if (version >= 2) {
        contents.currentProgram = in.i32();
        in.skip(kBankReserved - 4);
    } else {
        in.skip(kBankReserved);
    }
    // The chunk holds the whole bank, so the list of programs stays empty and the header's count
    // is not used.
    if (magic == kBankChunk) {
        if (!in.has(4)) {
            error = "the chunk's size is missing";
            return std::nullopt;
        }
        const std::uint32_t size = in.u32();
        if (!in.has(size)) {
            error = "the chunk is cut short";
            return std::nullopt;
        }
        contents.opaque = true;
        contents.chunk = in.take(size);
        return contents;
    }
    if (magic != kBankValues) {
        error = "a bank file is neither 'FxBk' nor 'FBCh'";
        return std::nullopt;
    }
    // A negative count would skip the loop and pass for an empty bank; 0 is accepted as one.
    if (count < 0) {
        error = "the bank has a negative number of programs";
        return std::nullopt;
    }
    const PresetOwner owner = contents.owner;
    for (VstInt32 program = 0; program < count; ++program) {
        // Each record in a bank has its own 'CcnK' and size. They are consumed here, so that
        // readProgram starts at the record's magic as it does for a program file.
        if (!in.has(8) || in.u32() != kChunkMagic) {
            error = "program " + std::to_string(program) + " of the bank is missing";
            return std::nullopt;
        }
        in.skip(4);
        if (!readProgram(in, contents, false, error)) return std::nullopt;
    }
    // readProgram has replaced the owner with the first record's; the bank's own header decides.
    contents.owner = owner;
    return contents;
}

std::string uniqueIdText(VstInt32 id)
{
    const auto bits = static_cast<std::uint32_t>(id);
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(bits >> shift);
        text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return text + "' (" + std::to_string(id) + ")";
}

}  // namespace vsthost::tool
