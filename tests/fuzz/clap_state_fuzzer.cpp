// Hostile states for the CLAP plug-in's load: the input's first byte sets
// how many bytes each of the host's reads hands over (1 to 256, or all at
// once), the rest is the stream. Most inputs must be refused; whatever is
// taken, the plug-in then processes blocks with finite output, saves a state
// that loads again, and answers its parameters' texts. The sanitizers judge
// memory and undefined behaviour. The seeds in clap_seeds/ are states the
// plug-in saved, one of them with a learned controller.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clap/clap_effect.h"
#include "platform/system/fake/fake_system.h"

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::size_t step;
};

std::int64_t CLAP_CALL readBytes(const clap::InputStream* stream, void* buffer, std::uint64_t size)
{
    auto& bytes = *static_cast<Bytes*>(stream->ctx);
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>({size, bytes.size - bytes.position, static_cast<std::uint64_t>(bytes.step)}));
    std::memcpy(buffer, bytes.data + bytes.position, count);
    bytes.position += count;
    return static_cast<std::int64_t>(count);
}

std::int64_t CLAP_CALL writeBytes(const clap::OutputStream* stream, const void* buffer, std::uint64_t size)
{
    auto& saved = *static_cast<std::vector<std::uint8_t>*>(stream->ctx);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    saved.insert(saved.end(), bytes, bytes + size);
    return static_cast<std::int64_t>(size);
}

const void* CLAP_CALL noExtension(const clap::Host*, const char*) { return nullptr; }
void CLAP_CALL nothing(const clap::Host*) {}

void check(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "clap state fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    fakeSystem().reset();
    fakeSystem().modulePathValue = "/fuzz/Vexmora.clap";
    const clap::Host host = {clap::kVersion, nullptr, "fuzzer", "", "", "1", noExtension, nothing, nothing, nothing};
    clapedge::ClapEffect effect(&host);
    check(effect.init(), "init failed");

    Bytes bytes{data + 1, size - 1, 0, data[0] == 0 ? size : std::size_t(data[0])};
    const clap::InputStream in{&bytes, readBytes};
    const bool taken = effect.loadState(in);

    check(effect.activate(44100.0, 1, 256), "activate failed");
    check(effect.startProcessing(), "start failed");
    std::vector<float> left(256, 0.25f), right(256, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    clap::AudioBuffer buffer{channels, nullptr, 2, 0, 0};
    clap::Process block{};
    block.framesCount = 256;
    block.audioInputs = &buffer;
    block.audioOutputs = &buffer;
    block.audioInputsCount = block.audioOutputsCount = 1;
    for (int i = 0; i < 8; ++i) {
        effect.process(block);
        for (std::size_t frame = 0; frame < left.size(); ++frame)
            check(std::isfinite(left[frame]) && std::isfinite(right[frame]), "output not finite");
    }

    std::vector<std::uint8_t> saved;
    const clap::OutputStream out{&saved, writeBytes};
    check(effect.saveState(out), "save failed");
    Bytes again{saved.data(), saved.size(), 0, 7};
    const clap::InputStream back{&again, readBytes};
    check(effect.loadState(back), "its own state was refused");
    if (taken) check(saved.size() == size - 1, "a state taken saves at another size");

    char text[64];
    for (std::uint32_t i = 0; i < effect.parameterCount(); ++i) {
        clap::ParamInfo info{};
        double value = 0.0;
        if (effect.parameterInfo(i, info) && effect.parameterValue(info.id, value))
            effect.valueToText(info.id, value, text, sizeof text);
    }
    effect.deactivate();
    return 0;
}
