#include "standalone/standalone_effect.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/vst2/aeff_editor.h"
#include "plugin/effect_plugin.h"

static_assert(StandaloneEffect::kBankImageSize == kBankImageSize);
static_assert(StandaloneEffect::kProgramCount == kNumPrograms);

namespace {

constexpr float kDefaultCommand = 1.0f;

// What the effect asks of its host: only the menu's commands matter here.
VstIntPtr answerEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float value);

}  // namespace

// The effect object with the event list it is handed each block: the list's
// storage is made once, so a block allocates nothing.
struct StandaloneEffect::Core {
    EffectPlugin effect{answerEffect};
    std::atomic<bool> defaultChosen{false};
    VstMidiEvent midiEvents[kMaxEventsPerBlock]{};
    struct {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
        VstEvent* events[kMaxEventsPerBlock]{};
    } list;
};

namespace {

VstIntPtr answerEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float value)
{
    if (opcode == audioMasterVersion) return 2400;
    // The editor reports a command it ran as automation of the command index.
    auto* core = effect ? static_cast<StandaloneEffect::Core*>(effect->user) : nullptr;
    if (core && opcode == audioMasterAutomate && index == kCommandIndex && value == kDefaultCommand)
        core->defaultChosen.store(true, std::memory_order_relaxed);
    return 0;
}

}  // namespace

StandaloneEffect::StandaloneEffect() : core(std::make_unique<Core>())
{
    core->effect.getAeffect()->user = core.get();
    for (std::int32_t i = 0; i < kMaxEventsPerBlock; ++i) {
        VstMidiEvent& event = core->midiEvents[i];
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        core->list.events[i] = reinterpret_cast<VstEvent*>(&event);
    }
}

StandaloneEffect::~StandaloneEffect() = default;

bool StandaloneEffect::usable() const { return !core->effect.isEngineBusy(); }

void StandaloneEffect::setSampleRate(float rate) { core->effect.setSampleRate(rate); }

void StandaloneEffect::setBlockSize(std::int32_t frames) { core->effect.setBlockSize(frames); }

void StandaloneEffect::start() { core->effect.resume(); }

void StandaloneEffect::stop() { core->effect.suspend(); }

void StandaloneEffect::process(const float* const* inputs, float* const* outputs, std::int32_t frames,
                               const StandaloneMidiEvent* events, std::int32_t count)
{
    count = std::clamp(count, 0, kMaxEventsPerBlock);
    for (std::int32_t i = 0; i < count; ++i) {
        VstMidiEvent& event = core->midiEvents[i];
        event.deltaFrames = events[i].frame;
        for (int b = 0; b < 3; ++b) event.midiData[b] = static_cast<char>(events[i].bytes[b]);
    }
    core->list.numEvents = count;
    // The list is the layout a host hands over, with room for every event.
    core->effect.processEvents(reinterpret_cast<VstEvents*>(&core->list));
    core->effect.processReplacing(const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
}

std::span<const std::uint8_t> StandaloneEffect::bankImage()
{
    void* data = nullptr;
    const VstInt32 size = core->effect.getChunk(&data, false);
    return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(std::max(size, 0))};
}

bool StandaloneEffect::loadBankImage(std::span<const std::uint8_t> image)
{
    if (image.size() != kBankImageSize) return false;
    // The effect takes its own copy; it never writes through the pointer.
    return core->effect.setChunk(const_cast<std::uint8_t*>(image.data()), VstInt32(image.size()), false) != 0;
}

std::int32_t StandaloneEffect::program() { return core->effect.getProgram(); }

void StandaloneEffect::setProgram(std::int32_t program) { core->effect.setProgram(program); }

std::string StandaloneEffect::programName(std::int32_t program)
{
    char text[kNameTextSize] = {};
    if (!core->effect.getProgramNameIndexed(0, program, text)) return {};
    return text;
}

StandaloneEffect::EditorSize StandaloneEffect::editorSize()
{
    ERect* rect = nullptr;
    AEffEditor* editor = core->effect.getEditor();
    if (!editor || !editor->getRect(&rect) || !rect) return {};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

bool StandaloneEffect::openEditor(void* parentWindow)
{
    AEffEditor* editor = core->effect.getEditor();
    return editor && editor->open(parentWindow);
}

void StandaloneEffect::idleEditor()
{
    if (AEffEditor* editor = core->effect.getEditor()) editor->idle();
}

void StandaloneEffect::closeEditor()
{
    if (AEffEditor* editor = core->effect.getEditor()) editor->close();
}

bool StandaloneEffect::takeDefaultChosen() { return core->defaultChosen.exchange(false, std::memory_order_relaxed); }
