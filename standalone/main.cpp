// vexmora: the effect as a JACK client of its own, with its editor in a
// window and its state kept between runs. The main thread owns everything
// and is the effect's user-interface thread; the process thread only runs
// the effect, and the other JACK threads and signal handlers only wake the
// main loop.
#include <cstdio>
#include <string>

#include "standalone/editor_window.h"
#include "standalone/jack_session.h"
#include "standalone/main_loop.h"
#include "standalone/options.h"
#include "standalone/standalone_effect.h"
#include "standalone/state_file.h"
#include "standalone/wake_pipe.h"

namespace {

// The state goes to its file unless a file we could not read is in the way.
bool keepState(StandaloneEffect& effect, const std::string& path, bool mayReplace)
{
    if (path.empty()) {
        std::fputs("Vexmora: no home folder is known, so the state is not saved (give --state FILE).\n", stderr);
        return false;
    }
    if (!mayReplace) {
        std::fprintf(stderr, "Vexmora: the state is not saved, so that %s stays as it is.\n", path.c_str());
        return false;
    }
    std::string error;
    if (saveState(path, effect.bankImage(), effect.program(), error)) return true;
    std::fprintf(stderr, "Vexmora: the state is not saved: %s.\n", error.c_str());
    return false;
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

    StandaloneEffect effect;
    if (!effect.usable()) {
        std::fputs("Vexmora: not enough memory for the sound engine.\n", stderr);
        return kExitFailure;
    }
    const std::string statePath = options.statePath.empty() ? defaultStatePath() : options.statePath;
    const StateLoad load = statePath.empty() ? StateLoad{} : loadState(statePath);
    if (!load.message.empty()) std::fprintf(stderr, "%s\n", load.message.c_str());
    if (load.state) {
        effect.loadBankImage(load.state->bank);
        effect.setProgram(load.state->program);
    }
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

    std::string error;
    std::unique_ptr<JackSession> session = JackSession::open(effect, wake, error);
    if (!session) {
        std::fputs(error.c_str(), stderr);
        return kExitNoServer;
    }
    if (!session->prepare(error) || !session->activate(error)) {
        std::fputs(error.c_str(), stderr);
        return kExitFailure;
    }
    for (const std::string& failure : session->connect(options.connections))
        std::fprintf(stderr, "Vexmora: %s.\n", failure.c_str());
    session->startEngine();
    std::printf("Vexmora: running as JACK client \"%s\" at %u Hz, %u frames a cycle.\n", session->clientName().c_str(),
                session->sampleRate(), session->bufferSize());
    std::fflush(stdout);

    std::unique_ptr<EditorWindow> window;
    if (!options.noGui) {
        window = EditorWindow::open(effect, error);
        if (!window) std::fprintf(stderr, "Vexmora: %s; running without the editor.\n", error.c_str());
    }
    const Ending ending = runMainLoop(wake, window.get(), [&] {
        if (effect.takeDefaultChosen()) keepState(effect, statePath, load.mayReplace);
    });
    window.reset();
    if (ending == Ending::serverGone) {
        session->abandon();
        const std::string why = session->shutdownReason();
        const bool kept = keepState(effect, statePath, load.mayReplace);
        std::fprintf(stderr, "Vexmora: the JACK server shut down%s%s; %sthe program ends.\n", why.empty() ? "" : ": ",
                     why.c_str(), kept ? "the state is saved and " : "");
        return kExitFailure;
    }
    // The audio stops first, so that the saved state is the final one.
    session->deactivate();
    const bool kept = keepState(effect, statePath, load.mayReplace);
    session.reset();
    return kept ? kExitOk : kExitFailure;
}
