// A pipe that wakes the main loop: signal handlers and JACK's shutdown
// callback write one byte saying why, which is all they may safely do; the
// main loop polls the read end and acts on the thread where acting is safe.
//
// Threads: notify from any thread or signal handler; the rest on the main thread.
#pragma once

// terminate is SIGTERM, which a session manager sends; signal any other
// ending signal (SIGINT, SIGHUP, SIGQUIT); serverGone the JACK server's shutdown.
enum class WakeReason : char { signal = 's', terminate = 't', serverGone = 'j' };

class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    bool valid() const { return readEnd >= 0; }
    int fd() const { return readEnd; }
    // Async-signal-safe: one write, never blocking (a full pipe already
    // holds a reason to wake).
    void notify(WakeReason reason) const;
    // The reasons written since the last call, without waiting; one that
    // says the server is gone wins over a signal, SIGTERM over the others.
    bool take(WakeReason& reason) const;

    // SIGINT, SIGTERM, SIGHUP (a closed terminal or a dropped connection)
    // and SIGQUIT notify this pipe from now on, so that each ends the
    // program with its state saved; SIGPIPE is ignored, so that writing to
    // a closed pipe fails instead of ending the program unsaved.
    void catchTerminationSignals() const;

private:
    int readEnd = -1;
    int writeEnd = -1;
};
