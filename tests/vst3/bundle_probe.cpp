// One plug-in of a bundle's module run as a host would, its answers printed
// so that two systems' runs can be compared line for line: the class id's
// text and name, a digest of every output bit of noise through the effect
// with points on a parameter, the program choice and a mapped controller,
// and the state, saved and taken back three bytes a read. The same source
// is built for Linux and, by the MinGW compilers, for both Windows targets.
// Usage: vst3_bundle_probe MODULE
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/factory.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/processor.h"

using namespace vst3;

namespace {

// The host's objects live on the stack or inside one another, so both counting calls answer a
// constant 1 and nothing is ever deleted. A plug-in that keeps a pointer past the object's life
// would not be protected by addRef.
template <typename... Interfaces>
struct HostObject : Interfaces... {
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
};

// Bytes in memory, read three at a time.
struct Stream final : HostObject<IBStream> {
    tresult VST3_API queryInterface(const TUID, void**) override { return kNoInterface; }
    tresult VST3_API read(void* buffer, int32 size, int32* done) override
    {
        // The smallest of the size asked for, what is left and three. With 8 bytes left, calls for
        // 100 bytes give 3, 3, 2 and then 0; a negative size counts as 0. The end is still
        // answered with kResultOk, so a reader has to go by the count in done.
        const std::size_t count = std::min<std::size_t>({std::size_t(std::max(size, 0)), bytes.size() - at, 3});
        std::memcpy(buffer, bytes.data() + at, count);
        at += count;
        if (done) *done = int32(count);
        return kResultOk;
    }
    tresult VST3_API write(void* buffer, int32 size, int32* done) override
    {
        bytes.insert(bytes.end(), static_cast<char*>(buffer), static_cast<char*>(buffer) + std::max(size, 0));
        if (done) *done = size;
        return kResultOk;
    }
    // Seeking is refused, so the state must be read and written straight through from the start.
    tresult VST3_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult VST3_API tell(int64* pos) override
    {
        *pos = int64(at);
        return kResultOk;
    }
    std::vector<char> bytes;
    std::size_t at = 0;
};

// A queue of exactly one point, which is why the point index is not looked at.
struct Queue final : HostObject<IParamValueQueue> {
    tresult VST3_API queryInterface(const TUID, void**) override { return kNoInterface; }
    ParamID VST3_API getParameterId() override { return id; }
    int32 VST3_API getPointCount() override { return 1; }
    tresult VST3_API getPoint(int32, int32* offset, ParamValue* value) override
    {
        *offset = at;
        *value = normalized;
        return kResultOk;
    }
    tresult VST3_API addPoint(int32, ParamValue, int32*) override { return kResultFalse; }
    void set(ParamID parameter, int32 offset, double value)
    {
        id = parameter;
        at = offset;
        normalized = value;
    }
    ParamID id = 0;
    int32 at = 0;
    double normalized = 0.0;
};

struct Changes final : HostObject<IParameterChanges> {
    tresult VST3_API queryInterface(const TUID, void**) override { return kNoInterface; }
    int32 VST3_API getParameterCount() override { return count; }
    // The index is not checked: it has to be below count, which is at most 3. The pointer leads
    // into this object and ends with it.
    IParamValueQueue* VST3_API getParameterData(int32 index) override { return &queues[index]; }
    IParamValueQueue* VST3_API addParameterData(const ParamID*, int32*) override { return nullptr; }
    Queue queues[3];
    int32 count = 0;
};

// The bytes are folded in one after another, xor first and then multiply, modulo 2 to the 64th.
// Passing an earlier result as hash continues that digest, so order matters: left then right
// differs from right then left in general.
std::uint64_t fnv(std::uint64_t hash, const void* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    return hash;
}

// Loads the module, runs its entry function and only then asks for the factory. Null covers a
// failed load, a missing function and an entry that refuses. The module is left loaded, since the
// factory's code lives in it.
IPluginFactory* openFactory(const char* path)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path);
    if (!module) return nullptr;
    auto init = reinterpret_cast<InitDllProc>(reinterpret_cast<void*>(GetProcAddress(module, kInitDllName)));
    auto get = reinterpret_cast<GetFactoryProc>(reinterpret_cast<void*>(GetProcAddress(module, kGetFactoryName)));
    return init && get && init() ? get() : nullptr;
#else
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(module, kModuleEntryName));
    auto get = reinterpret_cast<GetFactoryProc>(dlsym(module, kGetFactoryName));
    return entry && get && entry(module) ? get() : nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    IPluginFactory* factory = openFactory(argv[1]);
    if (!factory) return 1;
    PClassInfo info{};
    void* object = nullptr;
    if (factory->getClassInfo(0, &info) != kResultOk ||
        factory->createInstance(info.cid, IComponent::iid.bytes, &object) != kResultOk)
        return 1;
    // The class record holds the id as plain characters; uidText takes it as a Uid.
    Uid cid{};
    std::memcpy(cid.bytes, info.cid, sizeof cid.bytes);
    char text[33];
    uidText(cid, text);
    std::printf("class %s \"%s\"\n", text, info.name);

    auto* component = static_cast<IComponent*>(object);
    component->initialize(nullptr);
    // This hands over a second reference, released on its own at the end. The object variable is
    // reused, so component had to be taken from it first.
    if (component->queryInterface(IAudioProcessor::iid.bytes, &object) != kResultOk) return 1;
    auto* processor = static_cast<IAudioProcessor*>(object);
    ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
    // The setup has to come before the component is switched on, and processing starts last; the
    // end of the run undoes these in reverse.
    processor->setupProcessing(&setup);
    component->setActive(1);
    processor->setProcessing(1);

    std::vector<float> left(512), right(512), inLeft(512), inRight(512);
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[2] = {inLeft.data(), inRight.data()};
    AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.channelBuffers32 = outputs;
    std::uint32_t noise = 1;
    std::uint64_t digest = 1469598103934665603ull;
    for (int block = 0; block < 200; ++block) {
        for (int i = 0; i < 512; ++i) {
            // Unsigned arithmetic wraps modulo 2 to the 32nd on every target, so the noise is the
            // same without relying on a library's random numbers.
            noise = noise * 1664525u + 1013904223u;
            // Read as signed and scaled, the samples stay within -0.25 to 0.25: the first state,
            // 1015568748, gives about 0.118.
            inLeft[std::size_t(i)] = inRight[std::size_t(i)] = float(std::int32_t(noise)) * (0.25f / 2147483648.0f);
        }
        // New for each block with count at 0, so blocks other than the twentieth index bring no
        // points.
        Changes changes;
        if (block == 20) {  // program 4, then Tuning, then controller 7 of channel 2 (learned by nothing)
            changes.queues[0].set(128, 3, 4 / 127.0);
            changes.queues[1].set(0, 100, 0.75);
            // Controller ids begin at 1024 with 128 to a channel: 1024 + 128 + 7 = 1159.
            changes.queues[2].set(1024 + 128 + 7, 200, 0.5);
            changes.count = 3;
        }
        ProcessData data{};
        data.numSamples = 512;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        processor->process(&data);
        // The samples' bytes are hashed, not rounded text, so a difference in the last bit shows.
        digest = fnv(fnv(digest, left.data(), 512 * sizeof(float)), right.data(), 512 * sizeof(float));
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(digest));
    Stream saved;
    component->getState(&saved);
    std::printf("state %u bytes %016llx\n", unsigned(saved.bytes.size()),
                static_cast<unsigned long long>(fnv(1469598103934665603ull, saved.bytes.data(), saved.bytes.size())));
    // A stream of its own, so reading begins at the first byte.
    Stream back;
    back.bytes = saved.bytes;
    std::printf("taken back %s\n", component->setState(&back) == kResultOk ? "yes" : "no");
    processor->setProcessing(0);
    component->setActive(0);
    processor->release();
    component->terminate();
    component->release();
    factory->release();
    return 0;
}
