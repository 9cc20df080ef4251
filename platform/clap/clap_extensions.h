// The extensions: looked up by id on both sides (Plugin::getExtension,
// Host::getExtension), answered with a function table or null. A changed
// table gets a new id; a promoted draft keeps its older id for a while as a
// compatibility id, so a side answers both and asks for the newest first.
// Any extension a host offers may be missing.
#pragma once

#include <cstdint>

#include "platform/clap/clap_entry.h"
#include "platform/clap/clap_events.h"
#include "platform/clap/clap_stream.h"
#include "platform/clap/clap_types.h"

namespace clap {

// Audio ports. Plug-in side, main thread, asked while inactive.
inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
enum AudioPortFlags : std::uint32_t {
    kAudioPortIsMain = 1,
    kAudioPortSupports64Bits = 2,
    kAudioPortPrefers64Bits = 4,
    kAudioPortRequiresCommonSampleSize = 8,
};
inline constexpr char kPortMono[] = "mono";
inline constexpr char kPortStereo[] = "stereo";
struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    Id inPlacePair;  // kInvalidId: none
};
struct PluginAudioPorts {
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool isInput);
    bool(CLAP_CALL* get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};
// Host side, main thread.
struct HostAudioPorts {
    bool(CLAP_CALL* isRescanFlagSupported)(const Host* host, std::uint32_t flag);
    void(CLAP_CALL* rescan)(const Host* host, std::uint32_t flags);
};

// Note ports. Plug-in and host side, main thread.
inline constexpr char kExtNotePorts[] = "clap.note-ports";
enum NoteDialect : std::uint32_t {
    kNoteDialectClap = 1,
    kNoteDialectMidi = 2,
    kNoteDialectMidiMpe = 4,
    kNoteDialectMidi2 = 8,
};
struct NotePortInfo {
    Id id;
    std::uint32_t supportedDialects;
    std::uint32_t preferredDialect;
    char name[kNameSize];
};
struct PluginNotePorts {
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool isInput);
    bool(CLAP_CALL* get)(const Plugin* plugin, std::uint32_t index, bool isInput, NotePortInfo* info);
};
struct HostNotePorts {
    std::uint32_t(CLAP_CALL* supportedDialects)(const Host* host);
    void(CLAP_CALL* rescan)(const Host* host, std::uint32_t flags);
};

// Parameters. Values are plain (minimum to maximum) and travel as
// parameter events in process or flush, never both at once.
inline constexpr char kExtParams[] = "clap.params";
enum ParamInfoFlags : std::uint32_t {
    kParamIsStepped = 1,
    kParamIsPeriodic = 2,
    kParamIsHidden = 4,
    kParamIsReadonly = 8,
    kParamIsBypass = 16,
    kParamIsAutomatable = 32,
    kParamIsAutomatablePerNoteId = 64,
    kParamIsAutomatablePerKey = 128,
    kParamIsAutomatablePerChannel = 256,
    kParamIsAutomatablePerPort = 512,
    kParamIsModulatable = 1024,
    kParamIsModulatablePerNoteId = 2048,
    kParamIsModulatablePerKey = 4096,
    kParamIsModulatablePerChannel = 8192,
    kParamIsModulatablePerPort = 16384,
    kParamRequiresProcess = 32768,
    kParamIsEnum = 65536,
};
enum ParamRescanFlags : std::uint32_t {
    kParamRescanValues = 1,
    kParamRescanText = 2,
    kParamRescanInfo = 4,
    kParamRescanAll = 8,
};
enum ParamClearFlags : std::uint32_t {
    kParamClearAll = 1,
    kParamClearAutomations = 2,
    kParamClearModulations = 4,
};
struct ParamInfo {
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};
struct PluginParams {
    // main.
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin);
    bool(CLAP_CALL* getInfo)(const Plugin* plugin, std::uint32_t index, ParamInfo* info);
    bool(CLAP_CALL* getValue)(const Plugin* plugin, Id paramId, double* value);
    bool(CLAP_CALL* valueToText)(const Plugin* plugin, Id paramId, double value, char* text, std::uint32_t capacity);
    bool(CLAP_CALL* textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // audio while active, else main; never beside process. Either list may be null.
    void(CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};
struct HostParams {
    void(CLAP_CALL* rescan)(const Host* host, std::uint32_t flags);  // main
    void(CLAP_CALL* clear)(const Host* host, Id paramId, std::uint32_t flags);  // main
    void(CLAP_CALL* requestFlush)(const Host* host);  // any but audio
};

// State. Plug-in side, main thread.
inline constexpr char kExtState[] = "clap.state";
struct PluginState {
    bool(CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream);
    bool(CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream);
};
struct HostState {
    void(CLAP_CALL* markDirty)(const Host* host);  // main
};
inline constexpr char kExtStateContext[] = "clap.state-context/2";
enum StateContextType : std::uint32_t {
    kStateContextForPreset = 1,
    kStateContextForDuplicate = 2,
    kStateContextForProject = 3,
};
struct PluginStateContext {
    bool(CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream, std::uint32_t contextType);
    bool(CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream, std::uint32_t contextType);
};

// Editor windows. Plug-in side, main thread. X11 and Win32 sizes are
// physical pixels, scaled by setScale.
inline constexpr char kExtGui[] = "clap.gui";
inline constexpr char kWindowApiX11[] = "x11";
inline constexpr char kWindowApiWin32[] = "win32";
inline constexpr char kWindowApiCocoa[] = "cocoa";
inline constexpr char kWindowApiWayland[] = "wayland";
struct Window {
    const char* api;
    union {
        void* cocoa;
        unsigned long x11;  // the X window id
        void* win32;        // HWND
        void* ptr;
    };
};
struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};
struct PluginGui {
    bool(CLAP_CALL* isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool(CLAP_CALL* getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool(CLAP_CALL* create)(const Plugin* plugin, const char* api, bool isFloating);
    void(CLAP_CALL* destroy)(const Plugin* plugin);
    bool(CLAP_CALL* setScale)(const Plugin* plugin, double scale);  // false: ignored
    bool(CLAP_CALL* getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    // Embedded windows only, as setSize and setParent.
    bool(CLAP_CALL* canResize)(const Plugin* plugin);
    bool(CLAP_CALL* getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    bool(CLAP_CALL* adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool(CLAP_CALL* setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool(CLAP_CALL* setParent)(const Plugin* plugin, const Window* window);
    // Floating windows only, as suggestTitle.
    bool(CLAP_CALL* setTransient)(const Plugin* plugin, const Window* window);
    void(CLAP_CALL* suggestTitle)(const Plugin* plugin, const char* title);
    bool(CLAP_CALL* show)(const Plugin* plugin);
    bool(CLAP_CALL* hide)(const Plugin* plugin);
};
// Host side, any thread.
struct HostGui {
    void(CLAP_CALL* resizeHintsChanged)(const Host* host);
    bool(CLAP_CALL* requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool(CLAP_CALL* requestShow)(const Host* host);
    bool(CLAP_CALL* requestHide)(const Host* host);
    void(CLAP_CALL* closed)(const Host* host, bool wasDestroyed);
};

// Timers and file descriptors of the host's main loop. Main thread.
inline constexpr char kExtTimerSupport[] = "clap.timer-support";
struct PluginTimerSupport {
    void(CLAP_CALL* onTimer)(const Plugin* plugin, Id timerId);
};
struct HostTimerSupport {
    bool(CLAP_CALL* registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
    bool(CLAP_CALL* unregisterTimer)(const Host* host, Id timerId);
};
inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";
enum PosixFdFlags : std::uint32_t {
    kFdRead = 1,
    kFdWrite = 2,
    kFdError = 4,
};
struct PluginPosixFdSupport {
    void(CLAP_CALL* onFd)(const Plugin* plugin, int fd, std::uint32_t flags);  // level-triggered
};
struct HostPosixFdSupport {
    bool(CLAP_CALL* registerFd)(const Host* host, int fd, std::uint32_t flags);
    bool(CLAP_CALL* modifyFd)(const Host* host, int fd, std::uint32_t flags);
    bool(CLAP_CALL* unregisterFd)(const Host* host, int fd);
};

// Latency: main thread, while being activated or active.
inline constexpr char kExtLatency[] = "clap.latency";
struct PluginLatency {
    std::uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};
struct HostLatency {
    void(CLAP_CALL* changed)(const Host* host);
};

// Tail: main or audio thread; INT32_MAX and above is endless.
inline constexpr char kExtTail[] = "clap.tail";
struct PluginTail {
    std::uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};
struct HostTail {
    void(CLAP_CALL* changed)(const Host* host);  // audio
};

// Host side, any thread.
inline constexpr char kExtThreadCheck[] = "clap.thread-check";
struct HostThreadCheck {
    bool(CLAP_CALL* isMainThread)(const Host* host);
    bool(CLAP_CALL* isAudioThread)(const Host* host);
};

// Host side, any thread.
inline constexpr char kExtLog[] = "clap.log";
enum LogSeverity : std::int32_t {
    kLogDebug = 0,
    kLogInfo = 1,
    kLogWarning = 2,
    kLogError = 3,
    kLogFatal = 4,
    kLogHostMisbehaving = 5,
    kLogPluginMisbehaving = 6,
};
struct HostLog {
    void(CLAP_CALL* log)(const Host* host, std::int32_t severity, const char* message);
};

// Render mode. Plug-in side, main thread.
inline constexpr char kExtRender[] = "clap.render";
enum RenderMode : std::int32_t {
    kRenderRealtime = 0,
    kRenderOffline = 1,
};
struct PluginRender {
    bool(CLAP_CALL* hasHardRealtimeRequirement)(const Plugin* plugin);
    bool(CLAP_CALL* set)(const Plugin* plugin, std::int32_t mode);
};

// Presets by location. Main thread.
inline constexpr char kExtPresetLoad[] = "clap.preset-load/2";
inline constexpr char kExtPresetLoadCompat[] = "clap.preset-load.draft/2";
enum PresetLocationKind : std::uint32_t {
    kPresetLocationFile = 0,
    kPresetLocationPlugin = 1,
};
struct PluginPresetLoad {
    bool(CLAP_CALL* fromLocation)(const Plugin* plugin, std::uint32_t locationKind, const char* location,
                                  const char* loadKey);
};
struct HostPresetLoad {
    void(CLAP_CALL* onError)(const Host* host, std::uint32_t locationKind, const char* location, const char* loadKey,
                             std::int32_t osError, const char* message);
    void(CLAP_CALL* loaded)(const Host* host, std::uint32_t locationKind, const char* location, const char* loadKey);
};

// Audio-port rescan flags and note-port rescan flags, for host tables above.
enum AudioPortRescanFlags : std::uint32_t {
    kAudioPortsRescanNames = 1,
    kAudioPortsRescanFlags = 2,
    kAudioPortsRescanChannelCount = 4,
    kAudioPortsRescanPortType = 8,
    kAudioPortsRescanInPlacePair = 16,
    kAudioPortsRescanList = 32,
};
enum NotePortRescanFlags : std::uint32_t {
    kNotePortsRescanAll = 1,
    kNotePortsRescanNames = 2,
};

}  // namespace clap
