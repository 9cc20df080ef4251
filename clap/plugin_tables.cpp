// The extension tables a host reaches the instance
// through: each slot finds its ClapEffect and forwards.
#include "clap/extension_lookup.h"

#include <cstring>

#include "clap/clap_effect.h"
#include "clap/clap_gui.h"

namespace clapedge {

namespace {

// The tables below are shared by every instance, so the plugin pointer is all that tells a slot
// which effect it serves. Slots whose answer is the same for all instances never call this.
ClapEffect& self(const clap::Plugin* plugin) { return ClapEffect::of(plugin); }

// Audio ports: one stereo pair in, one out, each the other's in-place partner.
constexpr clap::Id kInputPortId = 0;
constexpr clap::Id kOutputPortId = 1;

// The direction is ignored because input and output have one port each; audioPortGet accepts index
// 0 alone to match.
std::uint32_t CLAP_CALL audioPortCount(const clap::Plugin*, bool) { return 1; }

bool CLAP_CALL audioPortGet(const clap::Plugin*, std::uint32_t index, bool isInput, clap::AudioPortInfo* info)
{
    if (index != 0 || !info) return false;
    *info = {};
    info->id = isInput ? kInputPortId : kOutputPortId;
    std::strcpy(info->name, isInput ? "Input" : "Output");
    info->flags = clap::kAudioPortIsMain;
    info->channelCount = 2;
    info->portType = clap::kPortStereo;
    // Each side names the other's id, 1 for the input and 0 for the output, which lets the host
    // pass one buffer for both. Processing must therefore cope with output that overwrites its own
    // input.
    info->inPlacePair = isInput ? kOutputPortId : kInputPortId;
    return true;
}

const clap::PluginAudioPorts kAudioPorts = {audioPortCount, audioPortGet};

// Note ports: one MIDI input, so control and program changes arrive as raw
// MIDI at their frames.
std::uint32_t CLAP_CALL notePortCount(const clap::Plugin*, bool isInput) { return isInput ? 1 : 0; }

bool CLAP_CALL notePortGet(const clap::Plugin*, std::uint32_t index, bool isInput, clap::NotePortInfo* info)
{
    // Refusing outputs agrees with notePortCount, which reports none for them.
    if (index != 0 || !isInput || !info) return false;
    *info = {};
    info->id = 0;
    // ClapMidiList reads raw MIDI events and passes over the rest, so offering another dialect
    // here would lose the notes sent in it.
    info->supportedDialects = clap::kNoteDialectMidi;
    info->preferredDialect = clap::kNoteDialectMidi;
    std::strcpy(info->name, "MIDI");
    return true;
}

const clap::PluginNotePorts kNotePorts = {notePortCount, notePortGet};

std::uint32_t CLAP_CALL paramsCount(const clap::Plugin* plugin) { return self(plugin).parameterCount(); }
bool CLAP_CALL paramsInfo(const clap::Plugin* plugin, std::uint32_t index, clap::ParamInfo* info)
{
    // The null test must come first: the pointer is dereferenced to make the reference
    // parameterInfo fills.
    return info && self(plugin).parameterInfo(index, *info);
}
bool CLAP_CALL paramsValue(const clap::Plugin* plugin, clap::Id id, double* value)
{
    return value && self(plugin).parameterValue(id, *value);
}
bool CLAP_CALL paramsValueToText(const clap::Plugin* plugin, clap::Id id, double value, char* text,
                                 std::uint32_t capacity)
{
    // text and capacity go through unchecked because valueToText refuses a null buffer or one too
    // small for the text and its terminator.
    return self(plugin).valueToText(id, value, text, capacity);
}
bool CLAP_CALL paramsTextToValue(const clap::Plugin* plugin, clap::Id id, const char* text, double* value)
{
    // Only value needs a test here, since it becomes a reference; textToValue itself refuses null
    // text.
    return value && self(plugin).textToValue(id, text, *value);
}
void CLAP_CALL paramsFlush(const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents* out)
{
    self(plugin).flush(in, out);
}

const clap::PluginParams kParams = {paramsCount,       paramsInfo,        paramsValue,
                                    paramsValueToText, paramsTextToValue, paramsFlush};

bool CLAP_CALL stateSave(const clap::Plugin* plugin, const clap::OutputStream* stream)
{
    // A null stream is refused here, a stream without a write function in saveState.
    return stream && self(plugin).saveState(*stream);
}
bool CLAP_CALL stateLoad(const clap::Plugin* plugin, const clap::InputStream* stream)
{
    return stream && self(plugin).loadState(*stream);
}
const clap::PluginState kState = {stateSave, stateLoad};

std::uint32_t CLAP_CALL latencyGet(const clap::Plugin*) { return 0; }
const clap::PluginLatency kLatency = {latencyGet};

// Computed afresh on each call from the current parameters. With Gating on and Delay and Feedback
// both 0.5, a line is 24075 frames and the loop gain 0.3, so nine rounds and one more give 240750
// frames. An endless ring is 0x7FFFFFFF, which CLAP hosts read as infinite.
std::uint32_t CLAP_CALL tailGet(const clap::Plugin* plugin) { return self(plugin).tailFrames(); }
const clap::PluginTail kTail = {tailGet};

bool CLAP_CALL guiIsApiSupported(const clap::Plugin*, const char* api, bool floating)
{
    return ClapGui::isApiSupported(api, floating);
}
bool CLAP_CALL guiPreferredApi(const clap::Plugin*, const char** api, bool* floating)
{
    // Either output may be null and is then skipped; the answer is true regardless.
    if (api) *api = ClapGui::preferredApi();
    if (floating) *floating = false;
    return true;
}
bool CLAP_CALL guiCreate(const clap::Plugin* plugin, const char* api, bool floating)
{
    return self(plugin).gui().create(api, floating);
}
// ~ClapGui calls destroy too, so it has to bear running again after the host's own call.
void CLAP_CALL guiDestroy(const clap::Plugin* plugin) { self(plugin).gui().destroy(); }
bool CLAP_CALL guiSetScale(const clap::Plugin* plugin, double scale) { return self(plugin).gui().setScale(scale); }
bool CLAP_CALL guiGetSize(const clap::Plugin* plugin, std::uint32_t* width, std::uint32_t* height)
{
    return width && height && self(plugin).gui().getSize(*width, *height);
}
bool CLAP_CALL guiCanResize(const clap::Plugin*) { return false; }
bool CLAP_CALL guiResizeHints(const clap::Plugin*, clap::GuiResizeHints*) { return false; }
bool CLAP_CALL guiAdjustSize(const clap::Plugin* plugin, std::uint32_t* width, std::uint32_t* height)
{
    return width && height && self(plugin).gui().adjustSize(*width, *height);
}
bool CLAP_CALL guiSetSize(const clap::Plugin* plugin, std::uint32_t width, std::uint32_t height)
{
    return self(plugin).gui().setSize(width, height);
}
bool CLAP_CALL guiSetParent(const clap::Plugin* plugin, const clap::Window* window)
{
    return window && self(plugin).gui().setParent(*window);
}
// Transient parents and suggested titles concern floating windows only, and this editor is always
// embedded.
bool CLAP_CALL guiSetTransient(const clap::Plugin*, const clap::Window*) { return false; }
void CLAP_CALL guiSuggestTitle(const clap::Plugin*, const char*) {}
bool CLAP_CALL guiShow(const clap::Plugin* plugin) { return self(plugin).gui().show(); }
bool CLAP_CALL guiHide(const clap::Plugin* plugin) { return self(plugin).gui().hide(); }

// Slots are filled by position. Several share a signature, such as show and hide or getSize and
// adjustSize, so swapping them would still compile.
const clap::PluginGui kGui = {guiIsApiSupported, guiPreferredApi, guiCreate,      guiDestroy,      guiSetScale,
                              guiGetSize,        guiCanResize,    guiResizeHints, guiAdjustSize,   guiSetSize,
                              guiSetParent,      guiSetTransient, guiSuggestTitle, guiShow,        guiHide};

void CLAP_CALL timerFired(const clap::Plugin* plugin, clap::Id id) { self(plugin).gui().onTimer(id); }
const clap::PluginTimerSupport kTimer = {timerFired};

#if !defined(_WIN32)
// This slot and its table exist only where the entry in extensionFor does; both conditions must
// change together.
void CLAP_CALL fdReady(const clap::Plugin* plugin, int fd, std::uint32_t flags) { self(plugin).gui().onFd(fd, flags); }
const clap::PluginPosixFdSupport kFd = {fdReady};
#endif

}  // namespace

// The returned table has static storage, so the pointer stays good for as long as the plugin's
// library is loaded.
const void* extensionFor(const char* id)
{
    if (!id) return nullptr;
    struct Entry {
        const char* id;
        // The untyped pointer hides a wrong pairing from the compiler: the host casts it to the
        // struct that the id promises.
        const void* table;
    };
    static const Entry kExtensions[] = {
        {clap::kExtAudioPorts, &kAudioPorts}, {clap::kExtNotePorts, &kNotePorts},
        {clap::kExtParams, &kParams},         {clap::kExtState, &kState},
        {clap::kExtLatency, &kLatency},
        {clap::kExtTail, &kTail},             {clap::kExtGui, &kGui},
        {clap::kExtTimerSupport, &kTimer},
#if !defined(_WIN32)
        {clap::kExtPosixFdSupport, &kFd},
#endif
    };
    // Ids are compared by content, as the host's string lies at an address of its own.
    for (const Entry& entry : kExtensions)
        if (std::strcmp(entry.id, id) == 0) return entry.table;
    return nullptr;
}

}  // namespace clapedge
