// The persistent records: twelve parameter records and 128 programs, one
// 9648-byte image that is the bank chunk and the bank file byte for byte.
// Little-endian, IEEE single-precision floats, NUL-terminated 8-bit text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/control_indices.h"

constexpr std::size_t kNameSize = 24;

struct ParameterRecord {
    std::uint8_t perProgram;
    std::uint8_t unclamped;
    std::uint8_t registryDefault;
    std::uint8_t reserved;
    float value;
    std::int32_t midiCc;
    char name[kNameSize];
};

struct ProgramRecord {
    char name[kNameSize];
    float values[kNumParameters];
};

struct BankImage {
    ParameterRecord parameters[kNumParameters];
    ProgramRecord programs[kNumPrograms];
};

constexpr std::size_t kParameterRecordSize = 36;
constexpr std::size_t kProgramRecordSize = 72;
constexpr std::size_t kParameterHeadSize = kNumParameters * kParameterRecordSize;
constexpr std::size_t kFactoryBankSize = kNumPrograms * kProgramRecordSize;
constexpr std::size_t kBankImageSize = kParameterHeadSize + kFactoryBankSize;

static_assert(sizeof(ParameterRecord) == kParameterRecordSize);
static_assert(offsetof(ParameterRecord, perProgram) == 0);
static_assert(offsetof(ParameterRecord, unclamped) == 1);
static_assert(offsetof(ParameterRecord, registryDefault) == 2);
static_assert(offsetof(ParameterRecord, reserved) == 3);
static_assert(offsetof(ParameterRecord, value) == 4);
static_assert(offsetof(ParameterRecord, midiCc) == 8);
static_assert(offsetof(ParameterRecord, name) == 12);
static_assert(sizeof(ProgramRecord) == kProgramRecordSize);
static_assert(offsetof(ProgramRecord, name) == 0);
static_assert(offsetof(ProgramRecord, values) == 24);
static_assert(sizeof(BankImage) == kBankImageSize && kBankImageSize == 9648);
static_assert(offsetof(BankImage, parameters) == 0);
static_assert(offsetof(BankImage, programs) == 432);
static_assert(sizeof(float) == 4, "IEEE single precision");

// Room for any name field as text: 24 characters and a terminator.
constexpr std::size_t kNameTextSize = kNameSize + 1;

// Copies a name field into text, stopping at its terminator or at the end of
// the field, whichever comes first, and terminates it: a field that holds no
// terminator (possible in a loaded bank) is never read past its end.
void copyNameField(char* text, const char (&field)[kNameSize]);

// Copies text into a name field up to and including its terminator, cut to 23
// characters; the bytes behind the terminator are left as they are.
void setNameField(char (&field)[kNameSize], const char* text);
