// Hostile chunks and values for a fresh effect: the input is a short script
// of program and bank chunks (right and wrong sizes, patched images with
// unterminated names, odd flags and values that are not numbers), parameter
// and command values and MIDI events. After it the effect processes a few
// blocks and answers every text the host may ask for. The sanitizers judge
// memory and undefined behaviour; the effect must also never emit a value
// that is not finite. The inputs in seeds/ are scripts of this form.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "tests/support/event_list.h"
#include "tests/support/editor_test_peer.h"

namespace {

// The fuzzer's bytes, read front to back; zeros once they run out.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool done() const { return position >= size; }
    std::uint8_t byte() { return done() ? 0 : data[position++]; }
    std::uint16_t word() { return std::uint16_t(byte() | byte() << 8); }
    std::int32_t number() { return std::int32_t(std::uint32_t(word()) | std::uint32_t(word()) << 16); }

    // Ordinary values now and then, mostly the awkward ones.
    float value()
    {
        static constexpr float kSpecial[] = {
            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 1e-40f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f,
            999.0f, 1000.0f, 1011.0f, 1012.0f, 2147483648.0f, -2147483904.0f,
        };
        const std::uint8_t kind = byte();
        if (kind < std::size(kSpecial)) return kSpecial[kind];
        const std::int32_t bits = number();
        float raw;
        std::memcpy(&raw, &bits, sizeof raw);
        return kind < 128 ? raw : float(kind & 0x7F) / 8.0f;
    }

    // Up to n of the remaining bytes.
    void copyInto(std::uint8_t* target, std::size_t n)
    {
        const std::size_t count = std::min(n, size - std::min(position, size));
        if (count == 0) return;
        std::memcpy(target, data + position, count);
        position += count;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

[[noreturn]] void fail() { __builtin_trap(); }

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// A bank image from the live one or from zeros, patched from the script,
// some of its 32-bit fields set to awkward values.
std::vector<std::uint8_t> patchedImage(AEffect* effect, Script& script)
{
    const std::uint8_t how = script.byte();
    std::vector<std::uint8_t> image(kBankImageSize);
    if (how & 1) {
        void* live = nullptr;
        if (dispatch(effect, effGetChunk, 0, 0, &live) != VstIntPtr(kBankImageSize)) fail();
        std::memcpy(image.data(), live, kBankImageSize);
    }
    for (int patches = how >> 5; patches > 0; --patches) {
        const std::size_t offset = script.word() % kBankImageSize;
        script.copyInto(image.data() + offset, std::min<std::size_t>(script.byte(), kBankImageSize - offset));
    }
    for (int fields = (how >> 1) & 0xF; fields > 0; --fields) {
        const std::size_t offset = (script.word() % (kBankImageSize / 4)) * 4;
        const float value = script.value();
        std::memcpy(image.data() + offset, &value, sizeof value);
    }
    return image;
}

void sendMidi(AEffect* effect, Script& script)
{
    EventList list;
    for (int events = 1 + (script.byte() & 1); events > 0; --events) {
        const VstInt32 deltaFrames = script.byte() % 80;
        std::uint8_t bytes[4];  // the fourth is reserved and goes unused
        for (std::uint8_t& b : bytes) b = script.byte();
        list.midi(deltaFrames, bytes[0], bytes[1], bytes[2]);
    }
    dispatch(effect, effProcessEvents, 0, 0, list.events());
    // The list must be consumed within the block that follows.
    std::vector<float> in(64, 0.25f), out(64);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    effect->processReplacing(effect, inputs, outputs, 64);
}

void runStep(AEffect* effect, Script& script)
{
    const std::uint8_t step = script.byte();
    switch (step % 6) {
    case 0: {  // a program chunk of a size the bytes cover exactly
        dispatch(effect, effSetProgram, 0, script.byte());
        const std::size_t size = script.byte() % 80;
        std::vector<std::uint8_t> chunk(size);
        script.copyInto(chunk.data(), size);
        dispatch(effect, effSetChunk, 1, VstIntPtr(size), chunk.data());
        break;
    }
    case 1: {  // a chunk of any claimed size over a smaller buffer: must be refused
        std::vector<std::uint8_t> chunk(kProgramRecordSize);
        const std::int32_t size = script.number();
        if (size >= 0 && size <= std::int32_t(kProgramRecordSize)) break;
        dispatch(effect, effSetChunk, step & 8 ? 1 : 0, size, chunk.data());
        break;
    }
    case 2:
    case 3: {  // a bank chunk, mostly of the right size
        std::vector<std::uint8_t> image = patchedImage(effect, script);
        const VstIntPtr size = step & 8 ? VstIntPtr(script.word()) % VstIntPtr(kBankImageSize) : kBankImageSize;
        dispatch(effect, effSetChunk, 0, size, image.data());
        break;
    }
    case 4: {  // a parameter, learn request or command, answered from the script
        fakeSystem().answers.push_back(step & 8 ? MessageAnswer::yes : MessageAnswer::no);
        fakeSystem().answers.push_back(step & 16 ? MessageAnswer::yes : MessageAnswer::no);
        fakeSystem().settingsFail = step & 32;
        fakeSystem().filesFail = step & 64;
        const VstInt32 index = std::int8_t(script.byte());
        effect->setParameter(effect, index, script.value());
        break;
    }
    default: sendMidi(effect, script); break;
    }
}

void processBlocks(AEffect* effect)
{
    std::vector<float> inLeft(256), inRight(256), outLeft(256), outRight(256);
    for (std::size_t i = 0; i < inLeft.size(); ++i) {
        inLeft[i] = std::sin(0.05f * float(i));
        inRight[i] = 0.5f * std::cos(0.03f * float(i));
    }
    float* inputs[2] = {inLeft.data(), inRight.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 3; ++block) {
        effect->processReplacing(effect, inputs, outputs, VstInt32(outLeft.size()));
        for (std::size_t i = 0; i < outLeft.size(); ++i)
            if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i])) fail();
    }
}

// Every text into a buffer of exactly the interface's size.
void readTexts(AEffect* effect)
{
    for (VstInt32 i = -1; i <= kNumParameters; ++i) {
        for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
            auto text = std::make_unique<char[]>(kVstMaxParamStrLen);
            dispatch(effect, opcode, i, 0, text.get());
            if (strnlen(text.get(), kVstMaxParamStrLen) >= std::size_t(kVstMaxParamStrLen)) fail();
        }
        if (!std::isfinite(effect->getParameter(effect, i))) fail();
    }
    auto name = std::make_unique<char[]>(kVstMaxProgNameLen);
    dispatch(effect, effGetProgramName, 0, 0, name.get());
    if (strnlen(name.get(), kVstMaxProgNameLen) >= std::size_t(kVstMaxProgNameLen)) fail();
    for (VstInt32 i = -1; i <= kNumPrograms; ++i) {
        dispatch(effect, effGetProgramNameIndexed, i, 0, name.get());
        if (strnlen(name.get(), kVstMaxProgNameLen) >= std::size_t(kVstMaxProgNameLen)) fail();
    }
}

// The editor keeps the programs menu's texts itself: whatever changed the
// programs, each text still names its program as the store does.
void checkMenuTexts(AEffect* effect)
{
    const auto& plugin = *static_cast<EffectPlugin*>(static_cast<AudioEffect*>(effect->object));
    for (VstInt32 i = 0; i < kNumPrograms; ++i) {
        char name[kNameTextSize];
        plugin.core().programNameAt(i, name);
        char expected[ProgramEntries::kTextSize];
        std::snprintf(expected, sizeof expected, "%d %s", int(i + 1), name);
        char shown[ProgramEntries::kTextSize];
        EditorTestPeer(*plugin.effectEditor()).programEntries().read(i, shown);
        if (std::strcmp(shown, expected) != 0) fail();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Script script(data, size);
    fakeSystem().reset();
    fakeSystem().modulePathValue = "/fuzz/Vexmora.so";

    AEffect* effect = (new EffectPlugin(nullptr))->getAeffect();
    for (int steps = 0; steps < 8 && !script.done(); ++steps) runStep(effect, script);
    processBlocks(effect);
    readTexts(effect);
    checkMenuTexts(effect);
    dispatch(effect, effClose);
    return 0;
}
