/*
 * Passes the effect's and the editor's reports to the host by one of two ways, chosen for display
 * updates and parameter values by comparing the calling thread with the one beginBlock stored.
 * Outside a block, a display update goes straight to the component handler. Inside one, a move is
 * only marked with its offset, and endBlock writes the marks out as points and clears them.
 * Renamed programs raise a flag that flushNames later turns into one notice.
 */
#include "vst3/host_news.h"

#include <algorithm>

#include "effect/effect.h"
#include "platform/thread_identity.h"
#include "vst3/block_events.h"
#include "vst3/parameter_layout.h"

namespace vst3plugin {

HostNews::~HostNews() { setHandler(nullptr); }

void HostNews::setHandler(vst3::IComponentHandler* handler)
{
    // Taken before the old references are released, so that setting the same handler again cannot
    // destroy it.
    if (handler) handler->addRef();
    if (unitHandler) unitHandler->release();
    if (componentHandler) componentHandler->release();
    componentHandler = handler;
    unitHandler = nullptr;
    void* unit = nullptr;
    // A successful query hands over a reference of its own, released on the next call. A host
    // without this interface leaves unitHandler null.
    if (handler && handler->queryInterface(vst3::IUnitHandler::iid.bytes, &unit) == vst3::kResultOk && unit)
        unitHandler = static_cast<vst3::IUnitHandler*>(unit);
}

void HostNews::automate(std::int32_t index, float value)
{
    if (componentHandler && isParameterIndex(index)) componentHandler->performEdit(static_cast<vst3::ParamID>(index), value);
}

void HostNews::beginEdit(std::int32_t index)
{
    if (componentHandler && isParameterIndex(index)) componentHandler->beginEdit(static_cast<vst3::ParamID>(index));
}

void HostNews::endEdit(std::int32_t index)
{
    if (componentHandler && isParameterIndex(index)) componentHandler->endEdit(static_cast<vst3::ParamID>(index));
}

void HostNews::updateDisplay()
{
    if (onAudioThread()) {
        // A program change inside the block; one a host point makes is its own.
        if (blockEvents->parameterBeingSet() != kNumParameters) noteMoved(kNumParameters);
        return;
    }
    if (componentHandler && !quiet) componentHandler->restartComponent(vst3::kParamValuesChanged);
}

void HostNews::setParameter(std::int32_t index, float value)
{
    if (editor) editor->setParameter(index, value);
    if (isParameterIndex(index) && onAudioThread() && index != blockEvents->parameterBeingSet()) noteMoved(index);
}

void HostNews::showCurrentProgram()
{
    if (editor) editor->showCurrentProgram();
}

void HostNews::setProgramEntry(std::int32_t index, const char* text)
{
    if (editor) editor->setProgramEntry(index, text);
    // Only flagged, as this may run on any thread and the unit handler belongs to the user
    // interface's.
    namesChanged.store(true, std::memory_order_relaxed);
}

void HostNews::refreshLearnViews()
{
    if (editor) editor->refreshLearnViews();
}

void HostNews::deferCommand(float value)
{
    if (editor) editor->deferCommand(value);
}

// Only a block's thread, between beginBlock and endBlock, which come after watch.
bool HostNews::onAudioThread() const
{
    return blockThread.load(std::memory_order_relaxed) == currentThreadIdentity();
}

void HostNews::noteMoved(std::int32_t index)
{
    moved[index] = true;
    // A second move in the same block overwrites the first offset.
    movedAt[index] = blockEvents->offsetAtHand();
}

void HostNews::beginBlock() { blockThread.store(currentThreadIdentity(), std::memory_order_relaxed); }

void HostNews::endBlock(Effect& effect, vst3::IParameterChanges* output, std::int32_t frames)
{
    blockThread.store(0, std::memory_order_relaxed);
    // Offsets are held inside the block: 512 in a block of 512 frames becomes 511, and an empty
    // block gives 0.
    const std::int32_t lastFrame = std::max(frames - 1, 0);
    for (std::int32_t index = 0; index <= kNumParameters; ++index) {
        if (!moved[index]) continue;
        // Cleared even without an output, or an old move would go out with a later block.
        moved[index] = false;
        if (!output) continue;
        const bool program = index == kNumParameters;
        const vst3::ParamID id = program ? kProgramParamId : static_cast<vst3::ParamID>(index);
        // Read at the block's end, so several moves make one point with the final value.
        const double value = program ? programValue(effect.getProgram()) : effect.getParameter(index);
        std::int32_t queueIndex = 0;
        std::int32_t pointIndex = 0;
        if (vst3::IParamValueQueue* queue = output->addParameterData(&id, &queueIndex))
            queue->addPoint(std::min(movedAt[index], lastFrame), unitValue(value), &pointIndex);
    }
}

void HostNews::flushNames()
{
    // Reading and clearing in one step keeps a rename that arrives meanwhile for the next call.
    if (!namesChanged.exchange(false, std::memory_order_relaxed)) return;
    if (unitHandler) unitHandler->notifyProgramListChange(kProgramListId, vst3::kAllProgramInvalid);
}

}  // namespace vst3plugin
