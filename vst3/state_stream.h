// A host's stream in the shape the edge's whole-record loops take: each call
// reads or writes what the host's stream does in one call, any amount. A
// read that answers kResultOk (or false) with nothing read is the end.
//
// The thread the host saves and loads state on.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/vst3/base.h"

namespace vst3plugin {

inline vst3::int32 streamCallSize(std::int64_t size)
{
    return static_cast<vst3::int32>(std::min<std::int64_t>(size, INT32_MAX));
}

struct StreamReader {
    vst3::IBStream& stream;
    std::int64_t operator()(void* buffer, std::int64_t size) const
    {
        vst3::int32 done = 0;
        const vst3::tresult result = stream.read(buffer, streamCallSize(size), &done);
        if (result != vst3::kResultOk && result != vst3::kResultFalse) return -1;
        return done;
    }
};

struct StreamWriter {
    vst3::IBStream& stream;
    std::int64_t operator()(const void* buffer, std::int64_t size) const
    {
        vst3::int32 done = 0;
        if (stream.write(const_cast<void*>(buffer), streamCallSize(size), &done) != vst3::kResultOk) return -1;
        return done;
    }
};

}  // namespace vst3plugin
