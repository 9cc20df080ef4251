// The CLAP binary interface's common words: the calling convention, the
// version record, identifiers and text sizes. Plain C records, natural
// alignment, no packing. Shared by plug-in and host sides.
//
// Thread classes, as the interface names them and as every declaration in
// these headers says:
//  - main: the host's main thread, one OS thread for the instance's life
//    (on Windows the GUI thread);
//  - audio: one thread at a time per instance (it may change between
//    calls); such calls never run beside each other;
//  - any: any thread, at the same time as anything.
// Qualifiers: active (between activate and deactivate), !active, processing.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

namespace clap {

using Id = std::uint32_t;
inline constexpr Id kInvalidId = 0xFFFFFFFFu;
inline constexpr std::uint32_t kNameSize = 256;
inline constexpr std::uint32_t kPathSize = 1024;

// Beat and second positions: fixed point, 2^31 a unit.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;
inline constexpr std::int64_t kFixedPointFactor = std::int64_t(1) << 31;

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// What we build against; a partner is compatible from major version 1 on
// (the 0.x versions were drafts).
inline constexpr Version kVersion = {1, 2, 10};
constexpr bool versionIsCompatible(const Version& version) { return version.major >= 1; }

}  // namespace clap
