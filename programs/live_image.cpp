/*
 * Writes raw byte ranges into the live bank image and copies it out, field by field instead of as
 * one block. writeImageBytes walks the records in image order and hands each field with its byte
 * offset to an ImageWriter, which stores only the part the source range covers. Numeric fields use
 * release stores, paired with the acquire loads of the copy functions; names are plain memory
 * copies. Nothing here counts a change: the effect holds an ImageChange around writes and runs the
 * copies inside copySteady.
 */
#include "programs/live_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/relaxed.h"
#include "programs/image_changes.h"

namespace {

// The part of the source range that falls on one field of the image.
struct Overlap {
    std::size_t intoField;
    std::size_t intoSource;
    std::size_t length;
};

class ImageWriter {
public:
    ImageWriter(std::size_t offset, std::span<const std::uint8_t> bytes) : offset(offset), bytes(bytes) {}

    // A 32-bit or one-byte field: merged with its current bytes, then stored at once.
    template <typename T>
    void field(T& target, std::size_t fieldOffset) const
    {
        const Overlap part = overlap(fieldOffset, sizeof(T));
        if (part.length == 0) return;
        // A partly covered field mixes old and new bytes, so the mix is built in a local array and
        // reaches the image as one store; other threads see the old value or the merged one, never
        // a half-written field.
        auto merged = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(loadRelaxed(target));
        std::memcpy(merged.data() + part.intoField, bytes.data() + part.intoSource, part.length);
        storeReleased(target, std::bit_cast<T>(merged));
    }

    // A name field: only the user-interface thread reads names.
    void name(char (&target)[kNameSize], std::size_t fieldOffset) const
    {
        const Overlap part = overlap(fieldOffset, kNameSize);
        if (part.length != 0) std::memcpy(target + part.intoField, bytes.data() + part.intoSource, part.length);
    }

private:
    Overlap overlap(std::size_t fieldOffset, std::size_t fieldSize) const
    {
        // Both ranges are in image offsets. For 26 bytes written at 432, the value at 456 gives
        // begin 456 and end 458: two bytes from source position 24 go to field position 0.
        const std::size_t begin = std::max(fieldOffset, offset);
        const std::size_t end = std::min(fieldOffset + fieldSize, offset + bytes.size());
        // A field outside the range would make end - begin wrap around, as the sizes are unsigned.
        if (begin >= end) return {0, 0, 0};
        return {begin - fieldOffset, begin - offset, end - begin};
    }

    std::size_t offset;
    std::span<const std::uint8_t> bytes;
};

}  // namespace

void writeImageBytes(BankImage& image, std::size_t offset, std::span<const std::uint8_t> bytes)
{
    // Must come before the next line, where kBankImageSize - offset would wrap for a larger
    // offset.
    if (offset >= kBankImageSize) return;
    const ImageWriter writer(offset, bytes.first(std::min(bytes.size(), kBankImageSize - offset)));
    for (int i = 0; i < kNumParameters; ++i) {
        ParameterRecord& record = image.parameters[i];
        const std::size_t base = std::size_t(i) * kParameterRecordSize;
        writer.field(record.perProgram, base + offsetof(ParameterRecord, perProgram));
        writer.field(record.unclamped, base + offsetof(ParameterRecord, unclamped));
        writer.field(record.registryDefault, base + offsetof(ParameterRecord, registryDefault));
        writer.field(record.reserved, base + offsetof(ParameterRecord, reserved));
        writer.field(record.value, base + offsetof(ParameterRecord, value));
        writer.field(record.midiCc, base + offsetof(ParameterRecord, midiCc));
        writer.name(record.name, base + offsetof(ParameterRecord, name));
    }
    for (int p = 0; p < kNumPrograms; ++p) {
        ProgramRecord& program = image.programs[p];
        const std::size_t base = programOffset(p);
        writer.name(program.name, base + offsetof(ProgramRecord, name));
        for (int i = 0; i < kNumParameters; ++i)
            writer.field(program.values[i], base + offsetof(ProgramRecord, values) + std::size_t(i) * sizeof(float));
    }
}

void copyImage(const BankImage& image, BankImage& copy)
{
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterRecord& record = image.parameters[i];
        ParameterRecord& target = copy.parameters[i];
        target.perProgram = loadAcquired(record.perProgram);
        target.unclamped = loadAcquired(record.unclamped);
        target.registryDefault = loadAcquired(record.registryDefault);
        target.reserved = loadAcquired(record.reserved);
        target.value = loadAcquired(record.value);
        target.midiCc = loadAcquired(record.midiCc);
        std::memcpy(target.name, record.name, kNameSize);
    }
    for (int p = 0; p < kNumPrograms; ++p) copyProgramRecord(image.programs[p], copy.programs[p]);
}

void copyProgramRecord(const ProgramRecord& program, ProgramRecord& copy)
{
    // Takes all 24 bytes, including any behind the terminator, so a chunk repeats the image
    // exactly.
    std::memcpy(copy.name, program.name, kNameSize);
    for (int i = 0; i < kNumParameters; ++i) copy.values[i] = loadAcquired(program.values[i]);
}
