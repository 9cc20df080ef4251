/*
 * Adapts the effect core to the calls the standalone program makes. Core holds the effect, its
 * controller and the editor together and is also the effect's host, so the effect's callbacks land
 * in it. Each audio block passes through process, which hands over the events and then renders,
 * while bank and program calls go straight to the effect. Editor calls do nothing, or report
 * failure or a zero size, when no editor could be made. The menu's "Default" travels from automate
 * to takeDefaultChosen through an atomic flag.
 */
#include "standalone/standalone_effect.h"

#include <algorithm>
#include <atomic>

#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"

// The header states these numbers itself instead of including the core's; a mismatch stops the
// build here.
static_assert(StandaloneEffect::kBankImageSize == kBankImageSize);
static_assert(StandaloneEffect::kProgramCount == kNumPrograms);

namespace {

constexpr float kDefaultCommand = 1.0f;

// The block's events as the core reads them, without a copy.
class BlockEvents final : public MidiEventList {
public:
    // Borrows the caller's array, which must stay alive while the effect reads the block's events.
    void reset(const MidiEvent* first, std::int32_t count)
    {
        events = first;
        eventCount = count;
    }
    std::int32_t size() const override { return eventCount; }
    bool at(std::int32_t index, MidiEvent& event) const override
    {
        if (index < 0 || index >= eventCount) return false;
        event = events[index];
        return true;
    }

private:
    const MidiEvent* events = nullptr;
    std::int32_t eventCount = 0;
};

}  // namespace

// The effect, its editor and what the effect asks of its host: nothing but
// hearing of the menu's "Default", after which the state is saved too.
struct StandaloneEffect::Core final : EffectHost {
    void automate(std::int32_t index, float value) override
    {
        // Relaxed order is enough, because the flag publishes no other data.
        if (index == kCommandIndex && value == kDefaultCommand) defaultChosen.store(true, std::memory_order_relaxed);
    }
    void beginEdit(std::int32_t) override {}
    void endEdit(std::int32_t) override {}
    void updateDisplay() override {}

    // The order matters: the controller refers to the effect and the editor is made from the
    // controller, so each is destroyed before what it was built on.
    Effect effect{this};
    InProcessController controller{effect, this};
    std::unique_ptr<EffectEditor> editor;
    BlockEvents events;
    std::atomic<bool> defaultChosen{false};
};

// Without memory for the editor the program runs without it.
StandaloneEffect::StandaloneEffect() : core(std::make_unique<Core>())
{
    core->editor = makeEffectEditor(core->controller);
    if (core->editor) core->effect.setEditorListener(core->editor.get());
}

StandaloneEffect::~StandaloneEffect()
{
    // The editor reads the effect: it is told to stop listening, then goes first.
    core->effect.setEditorListener(nullptr);
    core->editor.reset();
}

bool StandaloneEffect::usable() const { return core->effect.usable(); }

void StandaloneEffect::setSampleRate(float rate) { core->effect.setSampleRate(rate); }

// The core sizes nothing by the block: any length up to the server's is fine.
void StandaloneEffect::setBlockSize(std::int32_t) {}

void StandaloneEffect::start() { core->effect.resume(); }

void StandaloneEffect::stop() { core->effect.suspend(); }

void StandaloneEffect::process(const float* const* inputs, float* const* outputs, std::int32_t frames,
                               const MidiEvent* events, std::int32_t count)
{
    // A count of 600 passes on the first 512 events; a negative one passes on none.
    core->events.reset(events, std::clamp(count, 0, kMaxEventsPerBlock));
    // The events go in ahead of the audio, since they are due inside the block rendered next.
    core->effect.processEvents(&core->events);
    core->effect.processReplacing(inputs, outputs, frames);
}

std::span<const std::uint8_t> StandaloneEffect::bankImage()
{
    void* data = nullptr;
    const std::int32_t size = core->effect.getChunk(&data, false);
    // A negative size must not reach the cast, where it would become a huge length; it gives an
    // empty span instead.
    return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(std::max(size, 0))};
}

bool StandaloneEffect::loadBankImage(std::span<const std::uint8_t> image)
{
    // setChunk sees only images of exactly the full bank's size.
    if (image.size() != kBankImageSize) return false;
    return core->effect.setChunk(image.data(), std::int32_t(image.size()), false) != 0;
}

std::int32_t StandaloneEffect::program() { return core->effect.getProgram(); }

void StandaloneEffect::setProgram(std::int32_t program) { core->effect.setProgram(program); }

std::string StandaloneEffect::programName(std::int32_t program)
{
    // Zero-filled, so the text is a valid empty string even if nothing is written to it.
    char text[kNameTextSize] = {};
    if (!core->effect.getProgramNameIndexed(0, program, text)) return {};
    return text;
}

StandaloneEffect::EditorSize StandaloneEffect::editorSize()
{
    if (!core->editor) return {};
    const CRect rect = core->editor->size();
    return {rect.width(), rect.height()};
}

bool StandaloneEffect::openEditor(void* parentWindow) { return core->editor && core->editor->open(parentWindow); }

void StandaloneEffect::idleEditor()
{
    if (core->editor) core->editor->idle();
}

void StandaloneEffect::closeEditor()
{
    if (core->editor) core->editor->close();
}

// Reads and clears in one step, so a choice made between the two cannot be lost; several choices
// before one call count as one.
bool StandaloneEffect::takeDefaultChosen() { return core->defaultChosen.exchange(false, std::memory_order_relaxed); }
