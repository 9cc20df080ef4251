// The VST 3 tests' use of the host library's plug-in: one prepared and
// switched on as a host runs it, its state as bytes, points put on the
// library's parameter lists, and what a plug-in's output list holds for a
// parameter. Threads: the caller's, as for the plug-in itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/vst3_host_objects.h"
#include "host/lib/vst3_plugin.h"

namespace vst3test {

// Room for every point a test puts on a block's parameters, or a plug-in sends back.
constexpr std::size_t kListRoom = 64;

// The plug-in set up for blocks of up to maxBlock frames at rate and
// switched on; null (with error set) where it does not load or refuses.
inline std::unique_ptr<vsthost::Vst3Plugin> running(std::unique_ptr<vsthost::Vst3Plugin> plugin, double rate,
                                                    int maxBlock)
{
    if (!plugin) return nullptr;
    plugin->prepare(rate, maxBlock);
    plugin->setActive(true);
    return plugin;
}

inline std::unique_ptr<vsthost::Vst3Plugin> running(const std::string& bundle, double rate, int maxBlock,
                                                    std::string& error)
{
    return running(vsthost::Vst3Plugin::load(bundle, error), rate, maxBlock);
}

// The component's state (empty where it refuses), read in steps of `step` bytes (0: whole).
inline std::vector<std::uint8_t> stateOf(vsthost::Vst3Plugin& plugin, std::int32_t step = 0)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    return plugin.saveState(bytes, error, step) ? bytes : std::vector<std::uint8_t>{};
}

inline bool takesState(vsthost::Vst3Plugin& plugin, const std::vector<std::uint8_t>& bytes, std::int32_t step = 0)
{
    std::string error;
    return plugin.loadState(bytes, error, step);
}

// A point on the parameter's queue; false where the list or the queue is full or refuses it.
inline bool addPoint(vsthost::ParameterChanges& changes, vst3::ParamID id, vst3::int32 offset, double value)
{
    vsthost::ParamValueQueue* queue = changes.queueFor(id);
    return queue && queue->addPoint(offset, value, nullptr) == vst3::kResultOk;
}

// The last point a list holds for the parameter, if any.
inline bool lastValue(vst3::IParameterChanges& changes, vst3::ParamID id, double& value,
                      vst3::int32* offset = nullptr)
{
    for (vst3::int32 i = 0; i < changes.getParameterCount(); ++i) {
        vst3::IParamValueQueue* queue = changes.getParameterData(i);
        if (!queue || queue->getParameterId() != id || queue->getPointCount() <= 0) continue;
        vst3::int32 at = 0;
        if (queue->getPoint(queue->getPointCount() - 1, &at, &value) != vst3::kResultOk) return false;
        if (offset) *offset = at;
        return true;
    }
    return false;
}

}  // namespace vst3test
