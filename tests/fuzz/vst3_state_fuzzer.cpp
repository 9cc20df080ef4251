// Hostile states for the VST 3 plug-in, read through streams of any step:
// the input's first byte picks how the rest is handed over (as it is, as the
// bank of a well-formed record, or as the chunk of a VST 2 bank container),
// the second how many bytes each read returns. After it the plug-in runs a
// few blocks with points taken from the input and answers every text a host
// may ask for. The sanitizers judge memory and undefined behaviour; the
// plug-in must also never emit a value that is not finite, and a state it
// takes must come back from getState as a whole record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "platform/system/fake/fake_system.h"
#include "programs/bank_image.h"
#include "host/lib/vst3_host_objects.h"
#include "host/lib/vst3_plugin.h"
#include "tests/support/vst2_bank_container.h"
#include "tests/support/vst3_hosting.h"
#include "vst3/parameter_layout.h"
#include "vst3/plugin_factory.h"

namespace {

using namespace vst3;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail() { __builtin_trap(); }

// What a careless host hands over, which the host library's own lists refuse
// to hold: points at any offset (negative, past the block), of any value
// (NaN, far outside 0 to 1), in the order they were added.
class HostileChanges final : public IParameterChanges {
public:
    void add(ParamID id, int32 offset, ParamValue value)
    {
        int32 index = 0;
        while (index < used && queues[index].id != id) ++index;
        if (index == kRoom) return;
        if (index == used) queues[used++].id = id;
        Queue& queue = queues[index];
        if (queue.count < kRoom) queue.points[queue.count++] = {offset, value};
    }

    tresult VST3_API queryInterface(const TUID, void** object) override { return refuse(object); }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    int32 VST3_API getParameterCount() override { return used; }
    IParamValueQueue* VST3_API getParameterData(int32 index) override
    {
        return index >= 0 && index < used ? &queues[index] : nullptr;
    }
    IParamValueQueue* VST3_API addParameterData(const ParamID*, int32*) override { return nullptr; }

private:
    static constexpr int32 kRoom = 32;
    static tresult refuse(void** object)
    {
        if (object) *object = nullptr;
        return kNoInterface;
    }
    struct Queue final : IParamValueQueue {
        tresult VST3_API queryInterface(const TUID, void** object) override { return refuse(object); }
        uint32 VST3_API addRef() override { return 1; }
        uint32 VST3_API release() override { return 1; }
        ParamID VST3_API getParameterId() override { return id; }
        int32 VST3_API getPointCount() override { return count; }
        tresult VST3_API getPoint(int32 index, int32* offset, ParamValue* value) override
        {
            if (index < 0 || index >= count || !offset || !value) return kInvalidArgument;
            *offset = points[index].offset;
            *value = points[index].value;
            return kResultOk;
        }
        tresult VST3_API addPoint(int32, ParamValue, int32*) override { return kResultFalse; }

        ParamID id = 0;
        struct Point {
            int32 offset;
            ParamValue value;
        } points[kRoom] = {};
        int32 count = 0;
    };
    Queue queues[kRoom];
    int32 used = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    fakeSystem().reset();
    std::string error;
    const auto plugin =
        vst3test::running(vsthost::Vst3Plugin::fromFactory(vst3plugin::pluginFactory(), error), 44100.0, 64);
    if (!plugin) fail();
    IEditController* controller = plugin->editController();
    const std::uint8_t how = data[0];
    const int step = data[1] % 8;  // 0: whole reads
    const Bytes rest(data + 2, data + size);
    Bytes state;
    if (how % 3 == 0) {
        state = rest;
    } else {
        Bytes bank(kBankImageSize);
        std::copy_n(rest.begin(), std::min(rest.size(), bank.size()), bank.begin());  // rest may be empty
        state = how % 3 == 1 ? encodeState(bank, how >> 1) : vst2BankContainer(bank, 0x33393338);
    }
    // The host hands a state the component takes to the controller too; one
    // it refuses reaches the controller here.
    const bool taken = vst3test::takesState(*plugin, state, step);
    vsthost::MemoryStream again(state, step);
    if (!taken) controller->setComponentState(&again);
    if (taken && !decodeState(vst3test::stateOf(*plugin))) fail();

    // Points from the input's tail: ids across the whole space, any values.
    HostileChanges changes;
    for (std::size_t i = 0; i + 3 < rest.size() && i < 32 * 4; i += 4) {
        const int index = (rest[i] | rest[i + 1] << 8) % vst3plugin::kParameterCount;
        double value = rest[i + 2] / 255.0;
        if (rest[i + 3] == 0xFF) value = std::nan("");
        if (rest[i + 3] == 0xFE) value = 1e300;
        changes.add(vst3plugin::parameterIdAt(index), rest[i + 3] % 80 - 8, value);
    }
    std::vector<float> silence(64), left(64), right(64);
    float* inputs[2] = {silence.data(), silence.data()};
    float* outputs[2] = {left.data(), right.data()};
    vsthost::ParameterChanges output(vst3test::kListRoom);
    for (int block = 0; block < 4; ++block) {
        output.clear();
        plugin->processBlock(inputs, outputs, block == 1 ? 0 : 64, block == 0 ? &changes : nullptr, &output);
        for (int i = 0; i < 64; ++i)
            if (!std::isfinite(left[std::size_t(i)]) || !std::isfinite(right[std::size_t(i)])) fail();
    }
    String128 text{};
    for (int index = 0; index < kNumParameters + 2; ++index) {
        const ParamID id = vst3plugin::parameterIdAt(index);
        controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
        ParamValue back = 0.0;
        controller->getParamValueByString(id, text, &back);
    }
    return 0;
}
