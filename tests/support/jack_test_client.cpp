/*
 * Opens two JACK clients whose process callbacks hand over through atomics. The player sends zeros
 * until the recorder hears a nonzero sample and sets sounding; from then on the player walks
 * through the script, and the recorder appends its input until it has the wanted number of frames
 * and sets done. The test's thread polls done or framesRecorded meanwhile. Connecting the ports is
 * left to the caller, and as long as nothing sounds, nothing is recorded.
 */
#include "jack_test_client.h"

#include <algorithm>
#include <thread>

#include <jack/midiport.h>

namespace {

// The longest cycle the recording leaves room for beyond the script.
constexpr std::int64_t kLongestCycle = 8192;

jack_client_t* openClient(const char* name)
{
    jack_status_t status {};
    return jack_client_open(name, JackNoStartServer, &status);
}

}  // namespace

JackTestClient::JackTestClient(std::vector<float> left, std::vector<float> right,
                               std::vector<ScriptedMessage> scriptedMessages)
    : script{std::move(left), std::move(right)}, messages(std::move(scriptedMessages))
{
    // playCycle stops at the first message that lies beyond its cycle, and JACK takes MIDI events
    // in time order only, so the list must be sorted. The stable sort keeps messages of the same
    // frame in the order given.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ScriptedMessage& a, const ScriptedMessage& b) { return a.frame < b.frame; });
    const std::int64_t length = static_cast<std::int64_t>(std::max(script[0].size(), script[1].size()));
    for (std::vector<float>& channel : script) channel.resize(static_cast<std::size_t>(length), 0.0f);
    // The recording grows to the script's length plus one preroll cycle, so this reserve lets
    // recordCycle insert on JACK's thread without allocating.
    for (std::vector<float>& channel : recording) channel.reserve(static_cast<std::size_t>(length + 2 * kLongestCycle));
    wanted = length;

    player = openClient("vexmora-player");
    jack_client_t* listener = openClient("vexmora-recorder");
    if (!player || !listener) {
        // recorder is still null here, so ok() stays false. The listener is known only to this
        // constructor and must be closed here; the player is left to the destructor.
        if (listener) jack_client_close(listener);
        return;
    }
    const char* playerNames[] = {"out_left", "out_right", "midi_out"};
    for (int i = 0; i < 3; ++i)
        playerPorts[i] = jack_port_register(player, playerNames[i], i < 2 ? JACK_DEFAULT_AUDIO_TYPE : JACK_DEFAULT_MIDI_TYPE,
                                            JackPortIsOutput, 0);
    const char* recorderNames[] = {"in_left", "in_right"};
    for (int i = 0; i < 2; ++i)
        recorderPorts[i] = jack_port_register(listener, recorderNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Callbacks go in before jack_activate(), which JACK requires, and the ports are registered by
    // then because the callbacks may run from that call on.
    jack_set_process_callback(player, playCycle, this);
    jack_set_process_callback(listener, recordCycle, this);
    if (jack_activate(player) != 0 || jack_activate(listener) != 0) {
        jack_client_close(listener);
        return;
    }
    recorder = listener;
}

JackTestClient::~JackTestClient()
{
    // Also covers a test that left before finish(): the server goes back to its normal pace before
    // the clients close.
    if (player) jack_set_freewheel(player, 0);
    if (recorder) jack_client_close(recorder);
    if (player) jack_client_close(player);
}

std::string JackTestClient::playerAudio(int channel) const { return std::string("vexmora-player:") + (channel == 0 ? "out_left" : "out_right"); }
std::string JackTestClient::playerMidi() const { return "vexmora-player:midi_out"; }
std::string JackTestClient::recorderAudio(int channel) const { return std::string("vexmora-recorder:") + (channel == 0 ? "in_left" : "in_right"); }

bool JackTestClient::startFreewheeling() { return ok() && jack_set_freewheel(player, 1) == 0; }

bool JackTestClient::waitForFrames(std::int64_t frames) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recordedFrames() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return recordedFrames() >= frames;
}

bool JackTestClient::finish(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The acquire pairs with the release in recordCycle: once done reads true, the whole recording
    // is visible to this thread and no longer changes. Without ok() there is nothing to wait for.
    while (ok() && !done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (player) jack_set_freewheel(player, 0);
    return done.load(std::memory_order_acquire);
}

int JackTestClient::playCycle(jack_nframes_t frames, void* self)
{
    JackTestClient& client = *static_cast<JackTestClient*>(self);
    float* out[2];
    for (int c = 0; c < 2; ++c) out[c] = static_cast<float*>(jack_port_get_buffer(client.playerPorts[c], frames));
    void* midi = jack_port_get_buffer(client.playerPorts[2], frames);
    jack_midi_clear_buffer(midi);
    // Looked at once per cycle, so the script starts on a cycle's first frame. With the program
    // connected between the two clients, the player runs before the recorder and sees the flag one
    // cycle after it was set.
    if (!client.playing) client.playing = client.sounding.load(std::memory_order_acquire);
    const std::int64_t length = static_cast<std::int64_t>(client.script[0].size());
    for (jack_nframes_t i = 0; i < frames; ++i) {
        const std::int64_t at = client.position + i;
        const bool inScript = client.playing && at < length;
        for (int c = 0; c < 2; ++c) out[c][i] = inScript ? client.script[c][static_cast<std::size_t>(at)] : 0.0f;
    }
    if (!client.playing) return 0;
    const std::int64_t end = client.position + frames;
    while (client.nextMessage < client.messages.size() && client.messages[client.nextMessage].frame < end) {
        const ScriptedMessage& message = client.messages[client.nextMessage++];
        // The offset counts from the cycle's start: with position 256 and 256 frames, a message at
        // frame 300 goes out at offset 44. A negative frame is sent at offset 0.
        const auto offset = static_cast<jack_nframes_t>(std::max<std::int64_t>(0, message.frame - client.position));
        jack_midi_event_write(midi, offset, message.bytes.data(), message.bytes.size());
    }
    client.position = end;
    return 0;
}

int JackTestClient::recordCycle(jack_nframes_t frames, void* self)
{
    JackTestClient& client = *static_cast<JackTestClient*>(self);
    if (client.done.load(std::memory_order_relaxed)) return 0;
    const float* in[2];
    for (int c = 0; c < 2; ++c) in[c] = static_cast<const float*>(jack_port_get_buffer(client.recorderPorts[c], frames));
    if (!client.sounding.load(std::memory_order_relaxed)) {
        const bool sound = std::any_of(in[0], in[0] + frames, [](float x) { return x != 0.0f; }) ||
                           std::any_of(in[1], in[1] + frames, [](float x) { return x != 0.0f; });
        if (!sound) return 0;
        client.prerollFrames = frames;
        // The first sounding cycle answers silence and comes on top of the script, so the target
        // grows by its length.
        client.wanted += frames;
        client.sounding.store(true, std::memory_order_release);
    }
    const std::size_t room = static_cast<std::size_t>(client.wanted) - client.recording[0].size();
    // The last cycle is cut to what is still wanted. A script of 1000 frames in cycles of 256
    // wants 1256: four cycles give 1024, the fifth gives 232, and the size then matches exactly,
    // which sets done.
    const std::size_t taken = std::min<std::size_t>(frames, room);
    for (int c = 0; c < 2; ++c) client.recording[c].insert(client.recording[c].end(), in[c], in[c] + taken);
    client.framesRecorded.store(static_cast<std::int64_t>(client.recording[0].size()), std::memory_order_relaxed);
    if (client.recording[0].size() == static_cast<std::size_t>(client.wanted)) client.done.store(true, std::memory_order_release);
    return 0;
}
