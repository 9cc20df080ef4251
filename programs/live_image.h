// The bank image is read by the audio thread while chunk loads and menu
// commands replace it on the user-interface thread. Writes and reads go field
// by field, each 32-bit field (values, controller numbers) as one relaxed
// store or load, so the audio thread never sees a torn value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "programs/bank_image.h"

// Where program records start in the image, and where program p starts.
constexpr std::size_t kProgramsOffset = kParameterHeadSize;
constexpr std::size_t programOffset(int program) { return kProgramsOffset + std::size_t(program) * kProgramRecordSize; }

// Copies bytes over the image from offset on; bytes that would land beyond
// the image's end are ignored. A field that the range covers only in part
// keeps its other bytes.
void writeImageBytes(BankImage& image, std::size_t offset, std::span<const std::uint8_t> bytes);

// Copies of the image and of one program record, taken field by field with
// acquire loads (see programs/image_changes.h).
void copyImage(const BankImage& image, BankImage& copy);
void copyProgramRecord(const ProgramRecord& program, ProgramRecord& copy);

// The image's bytes, as a chunk or the bank file holds them.
inline std::span<const std::uint8_t, kBankImageSize> imageBytes(const BankImage& image)
{
    return std::span<const std::uint8_t, kBankImageSize>(reinterpret_cast<const std::uint8_t*>(&image),
                                                         kBankImageSize);
}
