// vexmora: the effect as a JACK client of its own, with its editor in a
// window and its state kept between runs, or in a session manager's session
// when NSM_URL names one. The main thread owns everything and is the
// effect's user-interface thread; the process thread only runs the effect,
// and the other JACK threads and signal handlers only wake the main loop.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "standalone/editor_window.h"
#include "standalone/jack_session.h"
#include "standalone/main_loop.h"
#include "standalone/nsm_client.h"
#include "standalone/options.h"
#include "standalone/program_files.h"
#include "standalone/standalone_effect.h"
#include "standalone/wake_pipe.h"

namespace {

// Everything the main loop serves once the client runs.
class Program : public LoopParts {
public:
    Program(StandaloneEffect& effect, JackSession& session, ProgramFiles& files, NsmClient* nsm, bool withGui)
        : effect(effect), session(session), files(files), nsm(nsm)
    {
        if (withGui)
            showGui();
        else if (nsm)
            nsm->setGuiShown(false);
    }

    EditorWindow* window() override { return editor.get(); }
    int messageFd() override { return nsm ? nsm->fd() : -1; }
    void takeMessages() override
    {
        nsm->take();
        for (const NsmClient::Request request : nsm->takeRequests()) {
            switch (request) {
            case NsmClient::Request::save: {
                std::string error;
                const bool saved = files.save(effect, session.connections(), error);
                nsm->replySave(saved, saved ? "saved" : error);
                if (saved) nsm->setDirty(false);
                break;
            }
            case NsmClient::Request::showGui: showGui(); break;
            case NsmClient::Request::hideGui: hideGui(); break;
            }
        }
    }
    void idle() override
    {
        StatusSnapshot status = session.status();
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - lastIdle).count();
        lastIdle = now;
        status.inputPeak = inputLevel.follow(status.inputPeak, seconds);
        status.outputPeak = outputLevel.follow(status.outputPeak, seconds);
        if (editor) editor->showStatus(status);
        if (effect.takeDefaultChosen()) files.keep(effect, session.connections());
        if (nsm) nsm->setDirty(files.differsFromSaved(effect, session.connections()));
    }
    bool windowClosed() override
    {
        // In a session the window is an optional part, which the user hides.
        if (!nsm) return true;
        hideGui();
        return false;
    }
    void closeWindow() { editor.reset(); }

private:
    void showGui()
    {
        if (!editor) {
            std::string error;
            editor = EditorWindow::open(effect, error);
            if (!editor) std::fprintf(stderr, "Vexmora: %s; running without the editor.\n", error.c_str());
        }
        if (nsm) nsm->setGuiShown(editor != nullptr);
    }
    void hideGui()
    {
        editor.reset();
        if (nsm) nsm->setGuiShown(false);
    }

    StandaloneEffect& effect;
    JackSession& session;
    ProgramFiles& files;
    NsmClient* nsm;
    std::unique_ptr<EditorWindow> editor;
    std::chrono::steady_clock::time_point lastIdle = std::chrono::steady_clock::now();
    LevelBallistics inputLevel;
    LevelBallistics outputLevel;
};

// With NSM_URL set: announces and waits for the session to open, a signal
// or the server's refusal.
constexpr auto kSessionPatience = std::chrono::seconds(10);

std::optional<NsmClient::Session> openSession(NsmClient& nsm, const WakePipe& wake, const char* executable,
                                              std::string& error)
{
    nsm.announce(executable);
    const auto deadline = std::chrono::steady_clock::now() + kSessionPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd sources[2] = {{wake.fd(), POLLIN, 0}, {nsm.fd(), POLLIN, 0}};
        ::poll(sources, 2, 100);
        WakeReason reason;
        if (wake.take(reason)) {
            error = "Vexmora: ended before the session manager opened the session.\n";
            return std::nullopt;
        }
        nsm.take();
        if (!nsm.refusal().empty()) {
            error = "Vexmora: the session manager refused the client: " + nsm.refusal() + ".\n";
            return std::nullopt;
        }
        if (std::optional<NsmClient::Session> session = nsm.takeOpen()) return session;
    }
    error = "Vexmora: NSM_URL is set, but no session manager opened a session within " +
            std::to_string(kSessionPatience.count()) + " seconds.\n";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& options = *parsed.options;

    WakePipe wake;
    if (!wake.valid()) {
        std::fputs("Vexmora: cannot create the pipe the main loop waits on.\n", stderr);
        return kExitFailure;
    }
    // From the start, so that a signal during start-up still ends the program cleanly.
    wake.catchTerminationSignals();

    // In a session the session manager says where the files go and what the client is called.
    std::unique_ptr<NsmClient> nsm;
    std::optional<NsmClient::Session> nsmSession;
    std::string error;
    if (const char* url = std::getenv("NSM_URL"); url && *url) {
        nsm = NsmClient::connect(url, error);
        if (nsm) nsmSession = openSession(*nsm, wake, argv[0], error);
        if (!nsmSession) {
            // openSession's reasons are whole lines; connect's are words.
            if (nsm)
                std::fputs(error.c_str(), stderr);
            else
                std::fprintf(stderr, "Vexmora: %s.\n", error.c_str());
            return kExitFailure;
        }
    }

    StandaloneEffect effect;
    if (!effect.usable()) {
        std::fputs("Vexmora: not enough memory for the sound engine.\n", stderr);
        if (nsm) nsm->replyOpen(false, "not enough memory for the sound engine");
        return kExitFailure;
    }
    std::unique_ptr<JackSession> session =
        JackSession::open(effect, wake, error, nsmSession ? nsmSession->clientId : JackSession::kClientName);
    if (!session) {
        std::fputs(error.c_str(), stderr);
        if (nsm) nsm->replyOpen(false, "no JACK server");
        return kExitNoServer;
    }
    // The name the server gave is known now: each instance keeps its own files.
    ProgramFiles files(nsmSession ? ProgramFiles::inSession(nsmSession->path)
                       : !options.statePath.empty() ? ProgramFiles::at(options.statePath)
                                                    : ProgramFiles::forClient(session->clientName()));
    const std::vector<PortConnection> kept = files.load(effect);
    if (!options.program.empty()) {
        const int program = findProgram(effect, options.program);
        if (program < 0) {
            std::fprintf(stderr,
                         "vexmora: --program %s is neither a program's index (0 to %d) nor a program's name.\n",
                         options.program.c_str(), StandaloneEffect::kProgramCount - 1);
            return kExitUsage;
        }
        effect.setProgram(program);
    }

    if (!session->prepare(error) || !session->activate(error)) {
        std::fputs(error.c_str(), stderr);
        if (nsm) nsm->replyOpen(false, "the JACK server would not start the client");
        return kExitFailure;
    }
    for (const std::string& failure : session->remake(kept)) std::fprintf(stderr, "Vexmora: %s.\n", failure.c_str());
    for (const std::string& failure : session->connect(options.connections))
        std::fprintf(stderr, "Vexmora: %s.\n", failure.c_str());
    session->startEngine();
    files.markSaved(effect, session->connections());
    std::printf("Vexmora: running as JACK client \"%s\" at %u Hz, %u frames a cycle.\n", session->clientName().c_str(),
                session->sampleRate(), session->bufferSize());
    std::fflush(stdout);
    if (nsm) nsm->replyOpen(true, "opened");

    Program program(effect, *session, files, nsm.get(), !options.noGui);
    const Ending ending = runMainLoop(wake, program);
    program.closeWindow();
    if (ending == Ending::serverGone) {
        session->abandon();
        const std::string why = session->shutdownReason();
        const bool kept = files.keep(effect, session->connections());
        std::fprintf(stderr, "Vexmora: the JACK server shut down%s%s; %sthe program ends.\n", why.empty() ? "" : ": ",
                     why.c_str(), kept ? "the state is saved and " : "");
        return kExitFailure;
    }
    // A session manager's SIGTERM ends the program without saving: the
    // session keeps what its last save wrote, as the protocol has it.
    if (nsm && ending == Ending::terminated) return kExitOk;
    // The connections are taken before the audio stops (which drops them),
    // the state after, so that the saved state is the final one.
    const std::vector<PortConnection> connections = session->connections();
    session->deactivate();
    const bool saved = files.keep(effect, connections);
    session.reset();
    return saved ? kExitOk : kExitFailure;
}
