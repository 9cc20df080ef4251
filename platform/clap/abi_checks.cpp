// Compile-time proof that our CLAP records have the layout plug-ins and
// hosts expect, on 32-bit Windows and on 64-bit Windows and Linux. The two
// 64-bit systems differ only in the width of long, which only the X11 window
// id uses (a union with pointers, so the same size); they share a column.
// Doubles are 8-aligned on 32-bit Windows, which sets the sizes there.
#include <cstddef>

#include "platform/clap/clap_entry.h"
#include "platform/clap/clap_events.h"
#include "platform/clap/clap_extensions.h"
#include "platform/clap/clap_process.h"
#include "platform/clap/clap_stream.h"

namespace {

using namespace clap;

// The pointer width of the build selects one column, so a build proves only its own numbers. After
// a layout change, compile at both widths.
constexpr bool k64 = sizeof(void*) == 8;
constexpr std::size_t pick(std::size_t at32, std::size_t at64) { return k64 ? at64 : at32; }

// Any other width would silently fall into the 32-bit column.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
// The offsets below rest on these sizes. With doubles aligned to 4, the velocity of EventNote
// would move from 32 to 28.
static_assert(sizeof(bool) == 1 && sizeof(double) == 8 && alignof(double) == 8);

// These 12 bytes explain the pick(12, 16) in records that open with a Version: on 64-bit, four
// bytes of padding bring the first pointer to a multiple of 8.
static_assert(sizeof(Version) == 12 && offsetof(Version, minor) == 4 && offsetof(Version, revision) == 8);

// Three function pointers follow the version: 12 + 3 × 4 = 24 and 16 + 3 × 8 = 40.
static_assert(offsetof(PluginEntry, init) == pick(12, 16) && offsetof(PluginEntry, deinit) == pick(16, 24));
static_assert(offsetof(PluginEntry, getFactory) == pick(20, 32) && sizeof(PluginEntry) == pick(24, 40));

// getPluginCount needs no check, since the first member of such a struct lies at offset 0.
static_assert(offsetof(PluginFactory, getPluginDescriptor) == pick(4, 8));
static_assert(offsetof(PluginFactory, createPlugin) == pick(8, 16) && sizeof(PluginFactory) == pick(12, 24));

static_assert(offsetof(PluginDescriptor, id) == pick(12, 16) && offsetof(PluginDescriptor, name) == pick(16, 24));
static_assert(offsetof(PluginDescriptor, vendor) == pick(20, 32) && offsetof(PluginDescriptor, url) == pick(24, 40));
static_assert(offsetof(PluginDescriptor, manualUrl) == pick(28, 48));
static_assert(offsetof(PluginDescriptor, supportUrl) == pick(32, 56));
static_assert(offsetof(PluginDescriptor, versionText) == pick(36, 64));
static_assert(offsetof(PluginDescriptor, description) == pick(40, 72));
static_assert(offsetof(PluginDescriptor, features) == pick(44, 80) && sizeof(PluginDescriptor) == pick(48, 88));

// Twelve pointer-sized slots. deactivate, stopProcessing and reset share one signature, so the
// compiler's type checks would accept two of them swapped; the offsets tie each name to its slot.
static_assert(offsetof(Plugin, pluginData) == pick(4, 8) && offsetof(Plugin, init) == pick(8, 16));
static_assert(offsetof(Plugin, destroy) == pick(12, 24) && offsetof(Plugin, activate) == pick(16, 32));
static_assert(offsetof(Plugin, deactivate) == pick(20, 40) && offsetof(Plugin, startProcessing) == pick(24, 48));
static_assert(offsetof(Plugin, stopProcessing) == pick(28, 56) && offsetof(Plugin, reset) == pick(32, 64));
static_assert(offsetof(Plugin, process) == pick(36, 72) && offsetof(Plugin, getExtension) == pick(40, 80));
static_assert(offsetof(Plugin, onMainThread) == pick(44, 88) && sizeof(Plugin) == pick(48, 96));

// The host fills this record and the plug-in calls through it. The three request functions share a
// signature too, so their order is checked one by one.
static_assert(offsetof(Host, hostData) == pick(12, 16) && offsetof(Host, name) == pick(16, 24));
static_assert(offsetof(Host, vendor) == pick(20, 32) && offsetof(Host, url) == pick(24, 40));
static_assert(offsetof(Host, versionText) == pick(28, 48) && offsetof(Host, getExtension) == pick(32, 56));
static_assert(offsetof(Host, requestRestart) == pick(36, 64) && offsetof(Host, requestProcess) == pick(40, 72));
static_assert(offsetof(Host, requestCallback) == pick(44, 80) && sizeof(Host) == pick(48, 88));

// framesCount ends at 12, so 64-bit builds pad before transport. The two counts are 4 bytes at
// both widths and together fill one 8-byte step, 40 to 48, which leaves inEvents aligned without
// padding.
static_assert(offsetof(Process, framesCount) == 8 && offsetof(Process, transport) == pick(12, 16));
static_assert(offsetof(Process, audioInputs) == pick(16, 24) && offsetof(Process, audioOutputs) == pick(20, 32));
static_assert(offsetof(Process, audioInputsCount) == pick(24, 40));
static_assert(offsetof(Process, audioOutputsCount) == pick(28, 44));
static_assert(offsetof(Process, inEvents) == pick(32, 48) && offsetof(Process, outEvents) == pick(36, 56));
static_assert(sizeof(Process) == pick(40, 64));
static_assert(sizeof(ProcessStatus) == 4);

// The size matters as much as the offsets here: it is the stride from one buffer to the next in
// the arrays a block points to.
static_assert(offsetof(AudioBuffer, data64) == pick(4, 8) && offsetof(AudioBuffer, channelCount) == pick(8, 16));
static_assert(offsetof(AudioBuffer, latency) == pick(12, 20) && offsetof(AudioBuffer, constantMask) == pick(16, 24));
static_assert(sizeof(AudioBuffer) == pick(24, 32));

// No pointers, hence one set of numbers for both widths. The event records below start with this
// header, so their own fields begin at 16.
static_assert(sizeof(EventHeader) == 16 && offsetof(EventHeader, time) == 4);
static_assert(offsetof(EventHeader, spaceId) == 8 && offsetof(EventHeader, type) == 10);
static_assert(offsetof(EventHeader, flags) == 12);

// key ends at 26, and the double's alignment moves velocity on to 32.
static_assert(offsetof(EventNote, noteId) == 16 && offsetof(EventNote, portIndex) == 20);
static_assert(offsetof(EventNote, channel) == 22 && offsetof(EventNote, key) == 24);
static_assert(offsetof(EventNote, velocity) == 32 && sizeof(EventNote) == 40);
// expressionId pushes the address fields four bytes further than in EventNote, yet both records
// come to 40 bytes, so the size alone could not tell them apart.
static_assert(offsetof(EventNoteExpression, noteId) == 20 && offsetof(EventNoteExpression, portIndex) == 24);
static_assert(offsetof(EventNoteExpression, key) == 28 && offsetof(EventNoteExpression, value) == 32);
static_assert(sizeof(EventNoteExpression) == 40);

// On 64-bit the cookie is padded from 20 to 24 and is four bytes wider, so the fields after it lie
// 8 bytes later than on 32-bit.
static_assert(offsetof(EventParamValue, paramId) == 16 && offsetof(EventParamValue, cookie) == pick(20, 24));
static_assert(offsetof(EventParamValue, noteId) == pick(24, 32) && offsetof(EventParamValue, portIndex) == pick(28, 36));
static_assert(offsetof(EventParamValue, channel) == pick(30, 38) && offsetof(EventParamValue, key) == pick(32, 40));
static_assert(offsetof(EventParamValue, value) == pick(40, 48) && sizeof(EventParamValue) == pick(48, 56));
static_assert(offsetof(EventParamMod, amount) == pick(40, 48) && sizeof(EventParamMod) == pick(48, 56));
static_assert(offsetof(EventParamGesture, paramId) == 16 && sizeof(EventParamGesture) == 20);

// Four bytes of padding follow flags. Nine 8-byte fields then run from 24 to 96, and the bar
// number and time signature fill the rest up to 104 exactly.
static_assert(offsetof(EventTransport, flags) == 16 && offsetof(EventTransport, songPosBeats) == 24);
static_assert(offsetof(EventTransport, songPosSeconds) == 32 && offsetof(EventTransport, tempo) == 40);
static_assert(offsetof(EventTransport, tempoIncrement) == 48 && offsetof(EventTransport, loopStartBeats) == 56);
static_assert(offsetof(EventTransport, loopEndBeats) == 64 && offsetof(EventTransport, loopStartSeconds) == 72);
static_assert(offsetof(EventTransport, loopEndSeconds) == 80 && offsetof(EventTransport, barStart) == 88);
static_assert(offsetof(EventTransport, barNumber) == 96 && offsetof(EventTransport, timeSignatureNumerator) == 100);
static_assert(offsetof(EventTransport, timeSignatureDenominator) == 102 && sizeof(EventTransport) == 104);

// The three data bytes end at 21, and the header's 4-byte alignment rounds the size up to 24.
static_assert(offsetof(EventMidi, portIndex) == 16 && offsetof(EventMidi, data) == 18 && sizeof(EventMidi) == 24);
// On 64-bit, size ends at 36 and the buffer pointer's alignment rounds the record up to 40.
static_assert(offsetof(EventMidiSysex, buffer) == pick(20, 24) && offsetof(EventMidiSysex, size) == pick(24, 32));
static_assert(sizeof(EventMidiSysex) == pick(28, 40));
static_assert(offsetof(EventMidi2, data) == 20 && sizeof(EventMidi2) == 36);

// The context pointer comes first in both lists, so the functions start at the second slot.
static_assert(offsetof(InputEvents, size) == pick(4, 8) && offsetof(InputEvents, get) == pick(8, 16));
static_assert(sizeof(InputEvents) == pick(12, 24));
static_assert(offsetof(OutputEvents, tryPush) == pick(4, 8) && sizeof(OutputEvents) == pick(8, 16));

static_assert(offsetof(InputStream, read) == pick(4, 8) && sizeof(InputStream) == pick(8, 16));
static_assert(offsetof(OutputStream, write) == pick(4, 8) && sizeof(OutputStream) == pick(8, 16));

static_assert(offsetof(PluginAudioPorts, get) == pick(4, 8));
// The name takes the 256 bytes from 4 to 260 inside the record, so the widths part only at
// portType. On 64-bit, inPlacePair ends at 284 and the record is padded to 288.
static_assert(offsetof(AudioPortInfo, name) == 4 && offsetof(AudioPortInfo, flags) == 260);
static_assert(offsetof(AudioPortInfo, channelCount) == 264 && offsetof(AudioPortInfo, portType) == pick(268, 272));
static_assert(offsetof(AudioPortInfo, inPlacePair) == pick(272, 280) && sizeof(AudioPortInfo) == pick(276, 288));

static_assert(offsetof(PluginNotePorts, get) == pick(4, 8));
// Without a pointer the layout is the same at both widths: 12 + 256 = 268.
static_assert(offsetof(NotePortInfo, supportedDialects) == 4 && offsetof(NotePortInfo, preferredDialect) == 8);
static_assert(offsetof(NotePortInfo, name) == 12 && sizeof(NotePortInfo) == 268);

static_assert(offsetof(PluginParams, getInfo) == pick(4, 8) && offsetof(PluginParams, getValue) == pick(8, 16));
static_assert(offsetof(PluginParams, valueToText) == pick(12, 24));
static_assert(offsetof(PluginParams, textToValue) == pick(16, 32) && offsetof(PluginParams, flush) == pick(20, 40));
// The cookie shifts name and module by four bytes on 64-bit. The 1024 bytes of module then end at
// 1292 or 1296, and aligning the double brings minValue to 1296 in both, so the rest needs no
// pick.
static_assert(offsetof(ParamInfo, flags) == 4 && offsetof(ParamInfo, cookie) == 8);
static_assert(offsetof(ParamInfo, name) == pick(12, 16) && offsetof(ParamInfo, module) == pick(268, 272));
static_assert(offsetof(ParamInfo, minValue) == 1296 && offsetof(ParamInfo, maxValue) == 1304);
static_assert(offsetof(ParamInfo, defaultValue) == 1312 && sizeof(ParamInfo) == 1320);

static_assert(offsetof(PluginState, load) == pick(4, 8) && offsetof(PluginStateContext, load) == pick(4, 8));

// Fifteen function slots, with each one after the first checked by name; 15 × 4 = 60 and 15 × 8 =
// 120.
static_assert(offsetof(PluginGui, getPreferredApi) == pick(4, 8) && offsetof(PluginGui, create) == pick(8, 16));
static_assert(offsetof(PluginGui, destroy) == pick(12, 24) && offsetof(PluginGui, setScale) == pick(16, 32));
static_assert(offsetof(PluginGui, getSize) == pick(20, 40) && offsetof(PluginGui, canResize) == pick(24, 48));
static_assert(offsetof(PluginGui, getResizeHints) == pick(28, 56) && offsetof(PluginGui, adjustSize) == pick(32, 64));
static_assert(offsetof(PluginGui, setSize) == pick(36, 72) && offsetof(PluginGui, setParent) == pick(40, 80));
static_assert(offsetof(PluginGui, setTransient) == pick(44, 88) && offsetof(PluginGui, suggestTitle) == pick(48, 96));
static_assert(offsetof(PluginGui, show) == pick(52, 104) && offsetof(PluginGui, hide) == pick(56, 112));
static_assert(sizeof(PluginGui) == pick(60, 120));
// On 64-bit Windows long has 4 bytes, so x11 covers half of its slot; the pointers in the union
// keep the size at 16.
static_assert(offsetof(Window, x11) == pick(4, 8) && sizeof(Window) == pick(8, 16));
// Three one-byte flags and a byte of padding precede the 4-byte ratio fields, which relies on the
// bool size asserted at the top.
static_assert(offsetof(GuiResizeHints, canResizeVertically) == 1 && offsetof(GuiResizeHints, preserveAspectRatio) == 2);
static_assert(offsetof(GuiResizeHints, aspectRatioWidth) == 4 && offsetof(GuiResizeHints, aspectRatioHeight) == 8);
static_assert(sizeof(GuiResizeHints) == 12);
// A size check on its own fixes the number of slots, five here; their order has to be kept in the
// declaration.
static_assert(sizeof(HostGui) == pick(20, 40));

// Slot counts again: two for the host's timer table and one for the plug-in's, then three and one
// for the file descriptor pair.
static_assert(sizeof(HostTimerSupport) == pick(8, 16) && sizeof(PluginTimerSupport) == pick(4, 8));
static_assert(sizeof(HostPosixFdSupport) == pick(12, 24) && sizeof(PluginPosixFdSupport) == pick(4, 8));
static_assert(offsetof(HostThreadCheck, isAudioThread) == pick(4, 8));
static_assert(offsetof(PluginRender, set) == pick(4, 8));
static_assert(sizeof(HostParams) == pick(12, 24) && sizeof(HostAudioPorts) == pick(8, 16));
static_assert(sizeof(HostNotePorts) == pick(8, 16) && sizeof(HostLog) == pick(4, 8));

}  // namespace
