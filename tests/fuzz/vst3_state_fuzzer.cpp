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
#include <vector>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "platform/system/fake/fake_system.h"
#include "programs/bank_image.h"
#include "tests/support/vst2_bank_container.h"
#include "tests/support/vst3_driver.h"
#include "vst3/parameter_layout.h"
#include "vst3/plugin_factory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    fakeSystem().reset();
    vst3test::Vst3Instance instance(vst3plugin::pluginFactory(), 44100.0, 64);
    if (!instance.usable()) fail();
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
    const bool taken = instance.setState(state, step) == vst3::kResultOk;
    vst3test::MemoryStream again(state, step);
    instance.controller->setComponentState(&again);
    if (taken && !decodeState(instance.state())) fail();

    // Points from the input's tail: ids across the whole space, any values.
    vst3test::ParamChanges changes(32);
    for (std::size_t i = 0; i + 3 < rest.size() && i < 32 * 4; i += 4) {
        const int index = (rest[i] | rest[i + 1] << 8) % vst3plugin::kParameterCount;
        double value = rest[i + 2] / 255.0;
        if (rest[i + 3] == 0xFF) value = std::nan("");
        if (rest[i + 3] == 0xFE) value = 1e300;
        changes.add(vst3plugin::parameterIdAt(index), rest[i + 3] % 80 - 8, value);
    }
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    vst3test::ParamChanges output;
    for (int block = 0; block < 4; ++block) {
        output.clear();
        instance.process(nullptr, outputs, block == 1 ? 0 : 64, block == 0 ? &changes : nullptr, &output);
        for (int i = 0; i < 64; ++i)
            if (!std::isfinite(left[std::size_t(i)]) || !std::isfinite(right[std::size_t(i)])) fail();
    }
    vst3::String128 text{};
    for (int index = 0; index < kNumParameters + 2; ++index) {
        const vst3::ParamID id = vst3plugin::parameterIdAt(index);
        instance.controller->getParamStringByValue(id, instance.controller->getParamNormalized(id), text);
        vst3::ParamValue back = 0.0;
        instance.controller->getParamValueByString(id, text, &back);
    }
    return 0;
}
