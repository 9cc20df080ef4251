// One effect instance created from a module's entry point, with typed
// helpers for the dispatcher calls a host makes. Every text query hands the
// plug-in a generous buffer prefilled with a marker byte, so a caller can see
// how far the plug-in wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/module_library.h"
#include "platform/vst2/aeffect.h"

namespace vsthost {

class PluginHost;

inline constexpr std::size_t kTextBufferSize = 256;
inline constexpr char kUntouchedByte = '\xA5';

struct TextAnswer {
    std::string text;              // up to the terminator, within what the plug-in wrote
    VstIntPtr result = 0;          // the dispatcher's answer
    std::size_t bytesWritten = 0;  // extent of the buffer the plug-in changed, terminator included
};

struct PinAnswer {
    bool answered = false;  // the plug-in answered non-zero
    VstPinProperties pin{};
};

struct ChunkAnswer {
    VstIntPtr size = 0;               // the dispatcher's answer
    const void* data = nullptr;       // the plug-in's own buffer
    std::vector<std::uint8_t> bytes;  // a copy taken at once (empty if size or data are unusable)
};

class PluginInstance {
public:
    PluginInstance(PluginHost& host, int id, std::string path, ModuleLibrary library);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    int id() const { return instanceId; }
    const std::string& path() const { return modulePath; }
    PluginHost& host() const { return owner; }
    // The plug-in's record; null before the entry point returned and after close.
    AEffect* effect() const { return record; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    void open();
    // effClose: the plug-in deletes itself and its record.
    void close();
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 frames);
    // effMainsChanged: on = resume, off = suspend.
    void setMainsOn(bool on);
    float sampleRate() const { return currentRate; }
    VstInt32 blockSize() const { return blockFrames; }

    TextAnswer effectName();
    TextAnswer vendorString();
    TextAnswer productString();
    VstIntPtr vendorVersion();
    VstIntPtr vstVersion();
    VstIntPtr plugCategory();
    VstIntPtr canDo(const std::string& text);

    VstIntPtr program();
    void setProgram(VstInt32 program);
    TextAnswer programName();
    void setProgramName(const std::string& name);
    TextAnswer programNameIndexed(VstInt32 program);

    float parameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);
    TextAnswer parameterName(VstInt32 index);
    TextAnswer parameterLabel(VstInt32 index);
    TextAnswer parameterDisplay(VstInt32 index);

    ChunkAnswer chunk(bool program);
    VstIntPtr setChunk(const std::vector<std::uint8_t>& bytes, bool program);

    // The pin record starts out as `initial`, so a caller can tell what an
    // unanswered call left behind.
    PinAnswer inputProperties(VstInt32 index, const VstPinProperties& initial = {});
    PinAnswer outputProperties(VstInt32 index, const VstPinProperties& initial = {});

    VstIntPtr processEvents(const VstEvents* events);
    // The accumulating entry point adds to the outputs, the replacing one
    // overwrites them. False if the plug-in has no such entry point.
    bool process(float** inputs, float** outputs, VstInt32 frames);
    bool processReplacing(float** inputs, float** outputs, VstInt32 frames);
    // True while a processing call runs (the host then reports the real-time level).
    bool isProcessing() const { return processing; }

private:
    friend class PluginHost;
    void attach(AEffect* effect);
    TextAnswer queryText(VstInt32 opcode, VstInt32 index);
    PinAnswer queryPin(VstInt32 opcode, VstInt32 index, const VstPinProperties& initial);

    PluginHost& owner;
    int instanceId;
    std::string modulePath;
    ModuleLibrary library;
    AEffect* record = nullptr;
    float currentRate;
    VstInt32 blockFrames;
    bool processing = false;
};

}  // namespace vsthost
