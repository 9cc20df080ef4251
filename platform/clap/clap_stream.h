// The host's streams for state. A call may move fewer bytes than asked, so
// both sides loop until done. Main thread (on the call that hands them over).
#pragma once

#include <cstdint>

#include "platform/clap/clap_types.h"

namespace clap {

struct InputStream {
    void* ctx;
    // Bytes read; 0 at the end, -1 on an error.
    std::int64_t(CLAP_CALL* read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream {
    void* ctx;
    // Bytes written; -1 on an error.
    std::int64_t(CLAP_CALL* write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

}  // namespace clap
