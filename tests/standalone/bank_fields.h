// The fields of a bank image that the tests read and set: a parameter's
// learned controller, a program's value and name (little-endian, as the
// image is laid out: 12 parameter records of 36 bytes, then 128 programs of
// 72 bytes, each a 24-byte name and 12 floats).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline constexpr std::size_t kParameterRecordSize = 36;
inline constexpr std::size_t kProgramsAt = 432;
inline constexpr std::size_t kProgramRecordSize = 72;

inline std::size_t controllerOffset(int parameter) { return std::size_t(parameter) * kParameterRecordSize + 8; }

inline std::int32_t learnedController(const std::vector<std::uint8_t>& bank, int parameter)
{
    std::int32_t controller = 0;
    std::memcpy(&controller, bank.data() + controllerOffset(parameter), sizeof controller);
    return controller;
}

inline void setLearnedController(std::vector<std::uint8_t>& bank, int parameter, std::int32_t controller)
{
    std::memcpy(bank.data() + controllerOffset(parameter), &controller, sizeof controller);
}

inline float programValue(const std::vector<std::uint8_t>& bank, int program, int parameter)
{
    float value = 0.0f;
    std::memcpy(&value, bank.data() + kProgramsAt + std::size_t(program) * kProgramRecordSize + 24 + 4 * parameter,
                sizeof value);
    return value;
}

inline std::string programName(const std::vector<std::uint8_t>& bank, int program)
{
    const char* name = reinterpret_cast<const char*>(bank.data() + kProgramsAt + std::size_t(program) * kProgramRecordSize);
    return std::string(name, strnlen(name, 24));
}
