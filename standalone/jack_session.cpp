/*
 * Carries audio and MIDI between the JACK server and the effect. A session is created by open,
 * given its ports and callbacks by prepare and set running by activate; connections come after
 * that, because JACK links only ports of active clients. Then onProcess hands each cycle's buffers
 * to the AudioCycle, the rate and block-size callbacks reconfigure the effect, and the remaining
 * callbacks leave marks that the main thread collects through status, connections and the wake
 * pipe. The callbacks receive the session as a raw pointer, so it must outlive them.
 */
#include "standalone/jack_session.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <jack/midiport.h>

#include "standalone/jack_status.h"

namespace {

// libjack's own lines while a client opens say what our message says
// better; afterwards they go to standard error, marked as JACK's.
void dropJackMessage(const char*) {}
void printJackMessage(const char* text) { std::fprintf(stderr, "JACK: %s\n", text); }

// The values index both ports and kPortNames, so the order must match there and in prepare's
// tables. Left and right must stay adjacent, since kInLeft + c and kOutLeft + c pick the channel.
enum Port { kInLeft, kInRight, kOutLeft, kOutRight, kMidiIn };

// The names of jack_get_ports's answer; the list is freed at once.
std::vector<std::string> portsOf(jack_client_t* client, const char* type, unsigned long flags)
{
    std::vector<std::string> names;
    const char** found = jack_get_ports(client, nullptr, type, flags);
    // JACK answers null, not an empty list, when nothing matches; callers get an empty vector.
    if (!found) return names;
    for (const char** name = found; *name; ++name) names.emplace_back(*name);
    jack_free(found);
    return names;
}

}  // namespace

// Only opens the client; ports and callbacks follow in prepare. The message handlers belong to the
// whole process, not to one client, so they are swapped before the opening and set again whether
// or not it succeeded.
std::unique_ptr<JackSession> JackSession::open(StandaloneEffect& effect, const WakePipe& wake, std::string& error,
                                               const std::string& name)
{
    jack_status_t status {};
    jack_set_error_function(dropJackMessage);
    jack_set_info_function(dropJackMessage);
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    jack_set_error_function(printJackMessage);
    jack_set_info_function(dropJackMessage);
    if (!client) {
        // Either server bit means that no server was reached, which gets the longer message; other
        // failures, such as a refused name, are put into words from the status bits.
        error = (status & JackServerFailed) || (status & JackServerError)
                    ? noServerMessage(status)
                    : "Vexmora: cannot open a JACK client: " + jackStatusWords(status) + ".\n";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<JackSession>(new JackSession(client, effect, wake));
}

// Must run before activate, as JACK takes callbacks only from an inactive client. Ports registered
// before a refusal stay registered until the client is closed.
bool JackSession::prepare(std::string& error)
{
    const char* types[] = {JACK_DEFAULT_AUDIO_TYPE, JACK_DEFAULT_AUDIO_TYPE, JACK_DEFAULT_AUDIO_TYPE,
                           JACK_DEFAULT_AUDIO_TYPE, JACK_DEFAULT_MIDI_TYPE};
    const unsigned long directions[] = {JackPortIsInput, JackPortIsInput, JackPortIsOutput, JackPortIsOutput,
                                        JackPortIsInput};
    for (int port = 0; port < 5; ++port) {
        ports[port] = jack_port_register(client, kPortNames[port], types[port], directions[port], 0);
        if (!ports[port]) {
            error = std::string("Vexmora: the server refused the port ") + kPortNames[port] + ".\n";
            return false;
        }
    }
    // The effect learns the server's rate and block size before the first cycle.
    onSampleRate(jack_get_sample_rate(client), this);
    // Calling the callbacks directly records both values while the effect is still stopped, so
    // follow applies them without a stop and start. If JACK later reports the same values again,
    // follow returns at once.
    onBufferSize(jack_get_buffer_size(client), this);
    effect.start();
    jack_set_process_callback(client, onProcess, this);
    jack_set_sample_rate_callback(client, onSampleRate, this);
    jack_set_buffer_size_callback(client, onBufferSize, this);
    jack_on_info_shutdown(client, onShutdown, this);
    jack_set_xrun_callback(client, onXrun, this);
    jack_set_port_connect_callback(client, onConnect, this);
    return true;
}

// Takes over the client, which the destructor closes. The effect and the wake pipe are only
// referred to and must outlive the session.
JackSession::JackSession(jack_client_t* client, StandaloneEffect& effect, const WakePipe& wake)
    : client(client), effect(effect), wake(wake), cycle(effect)
{
}

JackSession::~JackSession()
{
    // After abandon the pointer is null, and neither call below may be made.
    if (!client) return;
    deactivate();
    jack_client_close(client);
}

bool JackSession::activate(std::string& error)
{
    if (jack_activate(client) != 0) {
        error = "Vexmora: the JACK server would not start the client.\n";
        return false;
    }
    // Set only on success, so that deactivate does nothing for a client that never ran.
    active = true;
    return true;
}

void JackSession::deactivate()
{
    // Makes a second call harmless: the program deactivates before it saves, and the destructor
    // does so again.
    if (!client || !active) return;
    jack_deactivate(client);
    active = false;
}

// This and the two getters below ask JACK through the client, so they must not be called after
// abandon.
std::string JackSession::clientName() const { return jack_get_client_name(client); }
unsigned JackSession::sampleRate() const { return jack_get_sample_rate(client); }
unsigned JackSession::bufferSize() const { return jack_get_buffer_size(client); }

// Runs on the real-time thread, so nothing here may block or allocate. The order is fixed:
// beginCycle, then the cycle's MIDI, then run, which gets the audio buffers.
int JackSession::onProcess(jack_nframes_t frames, void* self)
{
    JackSession& session = *static_cast<JackSession*>(self);
    const float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        // The buffers are fetched anew in each cycle because JACK may move them between cycles.
        inputs[c] = static_cast<const float*>(jack_port_get_buffer(session.ports[kInLeft + c], frames));
        outputs[c] = static_cast<float*>(jack_port_get_buffer(session.ports[kOutLeft + c], frames));
    }
    void* midi = jack_port_get_buffer(session.ports[kMidiIn], frames);
    session.cycle.beginCycle();
    const jack_nframes_t count = jack_midi_get_event_count(midi);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        // The event's time is its frame offset within this cycle, and its bytes lie in the port's
        // buffer, which is valid for this cycle only. An event that cannot be read is skipped.
        if (jack_midi_event_get(&event, midi, i) == 0) session.cycle.addMidi(event.time, event.buffer, event.size, frames);
    }
    session.cycle.run(inputs, outputs, frames);
    return 0;
}

// As a host changes the rate or block size: the effect is stopped around it,
// except before the first cycle. JACK runs no cycle meanwhile.
template <class Apply>
void JackSession::follow(jack_nframes_t value, jack_nframes_t& current, Apply apply)
{
    // For example, 0 to 48000 applies the rate without a restart, a second 48000 returns here, and
    // 48000 to 44100 stops the effect, applies the rate and starts it again.
    if (value == 0 || value == current) return;
    const bool restart = current != 0;
    if (restart) effect.stop();
    apply();
    current = value;
    if (restart) effect.start();
}

int JackSession::onSampleRate(jack_nframes_t rate, void* self)
{
    JackSession& session = *static_cast<JackSession*>(self);
    session.follow(rate, session.currentRate, [&] { session.effect.setSampleRate(static_cast<float>(rate)); });
    return 0;
}

int JackSession::onBufferSize(jack_nframes_t frames, void* self)
{
    JackSession& session = *static_cast<JackSession*>(self);
    session.follow(frames, session.currentFrames, [&] { session.effect.setBlockSize(static_cast<std::int32_t>(frames)); });
    return 0;
}

// Runs as a signal handler would: copies the reason and wakes the main loop.
void JackSession::onShutdown(jack_status_t, const char* reason, void* self)
{
    JackSession& session = *static_cast<JackSession*>(self);
    if (reason) {
        std::size_t n = 0;
        // Leaves room for the terminator: with 256 bytes at most 255 characters are kept, and a
        // longer reason is cut. The copy needs no allocation and is complete before notify wakes
        // the reader.
        while (n + 1 < sizeof session.reason && reason[n]) {
            session.reason[n] = reason[n];
            ++n;
        }
        session.reason[n] = 0;
    }
    session.wake.notify(WakeReason::serverGone);
}

int JackSession::onXrun(void* self)
{
    JackSession& session = *static_cast<JackSession*>(self);
    // A separate load and store are enough while this callback is the counter's only writer;
    // status just reads it.
    session.xruns.store(session.xruns.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return 0;
}

void JackSession::onConnect(jack_port_id_t, jack_port_id_t, int, void* self)
{
    static_cast<JackSession*>(self)->connectionsChanged.store(true, std::memory_order_relaxed);
}

// The reference is to the list that a later call may clear and refill, so a caller that needs it
// past that must copy it.
const std::vector<PortConnection>& JackSession::connections()
{
    if (!client) return seen;
    // The server tells of a change before every client's view of the graph
    // has taken it (that happens at a cycle's start), so the ports are asked
    // again for a while after each change.
    const auto now = std::chrono::steady_clock::now();
    // Taking the mark restarts the settling time: a change seen at 10.0 s is followed until 11.0
    // s, and another at 10.6 s extends that to 11.6 s. The mark starts out true, so the first call
    // asks the server.
    if (connectionsChanged.exchange(false, std::memory_order_relaxed)) lastChange = now;
    if (now - lastChange > kSettleTime) return seen;
    seen.clear();
    for (int port = 0; port < 5; ++port) {
        if (!ports[port]) continue;
        const char** others = jack_port_get_connections(ports[port]);
        if (!others) continue;
        for (const char** other = others; *other; ++other) seen.push_back({kPortNames[port], *other});
        jack_free(others);
    }
    return seen;
}

// A kept connection holds our port's short name and the other port's full name. Adding the current
// client name here lets it be restored even when the server has given us a different one.
std::vector<std::string> JackSession::remake(const std::vector<PortConnection>& kept)
{
    std::vector<std::string> failures;
    const std::string self = clientName() + ':';
    for (const PortConnection& connection : kept) {
        jack_port_t* other = jack_port_by_name(client, connection.other.c_str());
        // An absent port, such as that of a program not running now, is no failure.
        if (!other) continue;
        const std::string own = self + connection.own;
        // Which way round follows from the other port's direction.
        if (jack_port_flags(other) & JackPortIsOutput)
            connectPorts(connection.other, own, failures);
        else
            connectPorts(own, connection.other, failures);
    }
    return failures;
}

// Taking the levels resets them, so a second regular caller would steal peaks from the first; the
// xrun count is a running total. Without a client the server's figures are zero, and connected
// reflects the last list seen.
StatusSnapshot JackSession::status()
{
    StatusSnapshot snapshot;
    snapshot.rate = client ? jack_get_sample_rate(client) : 0;
    snapshot.frames = client ? jack_get_buffer_size(client) : 0;
    snapshot.connected = !connections().empty();
    snapshot.inputPeak = cycle.takeInputLevel();
    snapshot.outputPeak = cycle.takeOutputLevel();
    snapshot.xruns = xruns.load(std::memory_order_relaxed);
    snapshot.dspLoad = client ? jack_cpu_load(client) : 0.0f;
    return snapshot;
}

bool JackSession::connectPorts(const std::string& from, const std::string& to, std::vector<std::string>& failures)
{
    const int result = jack_connect(client, from.c_str(), to.c_str());
    // EEXIST means the two ports are already connected, which is what was asked for.
    if (result == 0 || result == EEXIST) return true;
    const bool known = jack_port_by_name(client, from.c_str()) && jack_port_by_name(client, to.c_str());
    failures.push_back("cannot connect " + from + " to " + to + (known ? "" : ": no such port"));
    return false;
}

void JackSession::connectPhysical(std::vector<std::string>& failures)
{
    const std::string self = clientName() + ':';
    const std::vector<std::string> capture = portsOf(client, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const std::vector<std::string> playback = portsOf(client, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    const std::vector<std::string> midiCapture =
        portsOf(client, JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsOutput);
    if (capture.empty()) failures.push_back("the server has no physical capture ports");
    if (playback.empty()) failures.push_back("the server has no physical playback ports");
    // One port of a side serves both channels.
    for (int c = 0; c < 2; ++c) {
        // The index stops at the last port: with one capture port both channels use port 0, with
        // eight they use ports 0 and 1.
        if (!capture.empty())
            connectPorts(capture[std::min<std::size_t>(c, capture.size() - 1)], self + kPortNames[kInLeft + c], failures);
        if (!playback.empty())
            connectPorts(self + kPortNames[kOutLeft + c], playback[std::min<std::size_t>(c, playback.size() - 1)],
                         failures);
    }
    // Only the first MIDI port is used, and having none is not reported, unlike missing audio
    // ports.
    if (!midiCapture.empty()) connectPorts(midiCapture[0], self + kPortNames[kMidiIn], failures);
}

std::vector<std::string> JackSession::connect(const ConnectionRequests& requests)
{
    std::vector<std::string> failures;
    if (requests.physical) connectPhysical(failures);
    const std::string self = clientName() + ':';
    // One --input feeds both inputs and one --output takes both outputs;
    // beyond that they alternate, left first.
    const auto channelPorts = [&](const std::vector<std::string>& named, bool input) {
        for (std::size_t i = 0; i < named.size(); ++i) {
            for (std::size_t c = 0; c < 2; ++c) {
                // With three names, the first and third go to the left channel and the second to
                // the right; a single name skips this test and serves both.
                if (named.size() > 1 && i % 2 != c) continue;
                const std::string own = self + kPortNames[(input ? kInLeft : kOutLeft) + c];
                if (input)
                    connectPorts(named[i], own, failures);
                else
                    connectPorts(own, named[i], failures);
            }
        }
    };
    channelPorts(requests.inputs, true);
    channelPorts(requests.outputs, false);
    for (const std::string& port : requests.midi) connectPorts(port, self + kPortNames[kMidiIn], failures);
    return failures;
}
