// The VST 2 module's bank as a host replacing it with a VST 3 build hands it
// over: the big-endian bank container of a bank kept as one chunk, perhaps
// after a "VstW" header. For the tests that make one.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> vst2BankContainer(const std::vector<std::uint8_t>& chunk, std::uint32_t uniqueId,
                                                   bool wrapped = false)
{
    std::vector<std::uint8_t> bytes;
    const auto word = [&bytes](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
    };
    const auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    if (wrapped) {
        tag("VstW");
        word(8);  // the rest of this header: version, bypass
        word(1);
        word(0);
    }
    tag("CcnK");
    word(std::uint32_t(152 + chunk.size()));
    tag("FBCh");
    word(1);  // version
    word(uniqueId);
    word(1);  // the effect's version
    word(128);
    bytes.resize(bytes.size() + 128);
    word(std::uint32_t(chunk.size()));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}
