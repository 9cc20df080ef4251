/*
 * Wraps one effect record in typed calls. Most go through dispatch, while parameters and audio use
 * the record's own function pointers. The record is null before attach and after close, and calls
 * made then do nothing and return zero, false or empty answers. The rate, block size and
 * processing flag kept here are what the host reports when the plug-in calls back.
 */
#include "host/lib/plugin_instance.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/lib/plugin_host.h"

namespace vsthost {

namespace {

// Marks the instance as inside a processing call for as long as it runs.
class ProcessingScope {
public:
    // Keeps the earlier value, so when processing calls nest, the end of the inner one doesn't
    // clear the flag for the outer one.
    explicit ProcessingScope(bool& flag) : flag(flag), outer(std::exchange(flag, true)) {}
    ~ProcessingScope() { flag = outer; }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    bool& flag;
    bool outer;
};

}  // namespace

PluginInstance::PluginInstance(PluginHost& host, int id, std::string path, ModuleLibrary library)
    : owner(host),
      instanceId(id),
      modulePath(std::move(path)),
      library(std::move(library)),
      currentRate(host.settings().sampleRate),
      blockFrames(host.settings().blockSize)
{
}

// Closing here, in the body, comes before the members are destroyed, so the effect gets effClose
// while the library holding its code is still loaded.
PluginInstance::~PluginInstance() { close(); }

void PluginInstance::attach(AEffect* effect)
{
    record = effect;
    // resvd1 belongs to the host: it leads the callback back to us.
    record->resvd1 = reinterpret_cast<VstIntPtr>(this);
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // This one check covers an instance not attached or already closed. The 0 it gives can't be
    // told from a plug-in's own answer of 0.
    if (!record || !record->dispatcher) return 0;
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void PluginInstance::open() { dispatch(effOpen); }

void PluginInstance::close()
{
    if (!record) return;
    dispatch(effClose);
    // Cleared only after the dispatch, which needs the record. A later close, such as the
    // destructor's after an unload, then finds null and sends nothing.
    record = nullptr;
}

void PluginInstance::setSampleRate(float rate)
{
    // Stored before the plug-in is told, so if it asks the host for the rate during this call, it
    // already gets the new one. setBlockSize keeps the same order.
    currentRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void PluginInstance::setBlockSize(VstInt32 frames)
{
    blockFrames = frames;
    dispatch(effSetBlockSize, 0, frames);
}

void PluginInstance::setMainsOn(bool on) { dispatch(effMainsChanged, 0, on ? 1 : 0); }

TextAnswer PluginInstance::queryText(VstInt32 opcode, VstInt32 index)
{
    std::array<char, kTextBufferSize> buffer;
    // The fill makes it possible to see how far the plug-in wrote, whatever result it returns.
    buffer.fill(kUntouchedByte);
    TextAnswer answer;
    answer.result = dispatch(opcode, index, 0, buffer.data());
    // Searching from the end finds the last byte that changed: if that is index 4, bytesWritten is
    // 5. A buffer left alone gives 0 and an empty text. Trailing bytes written with the fill value
    // itself aren't counted.
    auto lastChanged = std::find_if(buffer.rbegin(), buffer.rend(), [](char c) { return c != kUntouchedByte; });
    answer.bytesWritten = static_cast<std::size_t>(buffer.rend() - lastChanged);
    // The text ends at the first terminator, or at bytesWritten if the plug-in wrote none, so the
    // fill doesn't get into it.
    auto end = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(answer.bytesWritten), '\0');
    answer.text.assign(buffer.begin(), end);
    return answer;
}

TextAnswer PluginInstance::effectName() { return queryText(effGetEffectName, 0); }
TextAnswer PluginInstance::vendorString() { return queryText(effGetVendorString, 0); }
TextAnswer PluginInstance::productString() { return queryText(effGetProductString, 0); }
VstIntPtr PluginInstance::vendorVersion() { return dispatch(effGetVendorVersion); }
VstIntPtr PluginInstance::vstVersion() { return dispatch(effGetVstVersion); }
VstIntPtr PluginInstance::plugCategory() { return dispatch(effGetPlugCategory); }

VstIntPtr PluginInstance::canDo(const std::string& text)
{
    // dispatch takes a mutable pointer, so the plug-in gets a terminated copy and the caller's
    // string can't be changed.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return dispatch(effCanDo, 0, 0, copy.data());
}

VstIntPtr PluginInstance::program() { return dispatch(effGetProgram); }
void PluginInstance::setProgram(VstInt32 program) { dispatch(effSetProgram, 0, program); }
TextAnswer PluginInstance::programName() { return queryText(effGetProgramName, 0); }

void PluginInstance::setProgramName(const std::string& name)
{
    std::array<char, kTextBufferSize> buffer{};
    // At most one byte less than the buffer is copied, and std::string::copy adds no terminator;
    // the zeroed buffer supplies it. Longer names are cut.
    name.copy(buffer.data(), buffer.size() - 1);
    dispatch(effSetProgramName, 0, 0, buffer.data());
}

TextAnswer PluginInstance::programNameIndexed(VstInt32 program) { return queryText(effGetProgramNameIndexed, program); }

float PluginInstance::parameter(VstInt32 index)
{
    return record && record->getParameter ? record->getParameter(record, index) : 0.0f;
}

void PluginInstance::setParameter(VstInt32 index, float value)
{
    if (record && record->setParameter) record->setParameter(record, index, value);
}

TextAnswer PluginInstance::parameterName(VstInt32 index) { return queryText(effGetParamName, index); }
TextAnswer PluginInstance::parameterLabel(VstInt32 index) { return queryText(effGetParamLabel, index); }
TextAnswer PluginInstance::parameterDisplay(VstInt32 index) { return queryText(effGetParamDisplay, index); }

ChunkAnswer PluginInstance::chunk(bool program)
{
    ChunkAnswer answer;
    void* data = nullptr;
    // The plug-in stores the address of its own data in this pointer. Index 1 asks for the current
    // program and 0 for the whole bank.
    answer.size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    answer.data = data;
    // The bytes are copied because the memory remains the plug-in's. With a null pointer or a size
    // of zero or less, bytes stays empty while size and data still show what was answered.
    if (data && answer.size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        answer.bytes.assign(bytes, bytes + answer.size);
    }
    return answer;
}

VstIntPtr PluginInstance::setChunk(const std::vector<std::uint8_t>& bytes, bool program)
{
    // The plug-in gets a buffer of its own to read, never a null pointer.
    std::vector<std::uint8_t> copy(bytes);
    // An empty vector may have a null data pointer; reserving one byte forces an allocation. The
    // size sent is still 0.
    copy.reserve(1);
    return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()), copy.data());
}

PinAnswer PluginInstance::queryPin(VstInt32 opcode, VstInt32 index, const VstPinProperties& initial)
{
    PinAnswer answer;
    // The plug-in writes over the caller's starting values, so fields it leaves alone can be
    // recognised afterwards.
    answer.pin = initial;
    answer.answered = dispatch(opcode, index, 0, &answer.pin) != 0;
    return answer;
}

PinAnswer PluginInstance::inputProperties(VstInt32 index, const VstPinProperties& initial)
{
    return queryPin(effGetInputProperties, index, initial);
}

PinAnswer PluginInstance::outputProperties(VstInt32 index, const VstPinProperties& initial)
{
    return queryPin(effGetOutputProperties, index, initial);
}

VstIntPtr PluginInstance::processEvents(const VstEvents* events)
{
    ProcessingScope scope(processing);
    // The interface takes a mutable pointer; plug-ins only read the list.
    return dispatch(effProcessEvents, 0, 0, const_cast<VstEvents*>(events));
}

bool PluginInstance::process(float** inputs, float** outputs, VstInt32 frames)
{
    // False means the plug-in offers no such function or the record is gone, and the output
    // buffers weren't touched. The same holds for processReplacing.
    if (!record || !record->process) return false;
    ProcessingScope scope(processing);
    record->process(record, inputs, outputs, frames);
    return true;
}

bool PluginInstance::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    if (!record || !record->processReplacing) return false;
    ProcessingScope scope(processing);
    record->processReplacing(record, inputs, outputs, frames);
    return true;
}

}  // namespace vsthost
