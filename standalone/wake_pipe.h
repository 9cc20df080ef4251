// A pipe that wakes the main loop: signal handlers and JACK's shutdown
// callback write one byte saying why, which is all they may safely do; the
// main loop polls the read end and acts on the thread where acting is safe.
//
// Threads: notify from any thread or signal handler; the rest on the main thread.
#pragma once

enum class WakeReason : char { signal = 's', serverGone = 'j' };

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
    // The reasons written since the last call, without waiting; the first
    // one that says the server is gone wins over a signal.
    bool take(WakeReason& reason) const;

    // SIGINT and SIGTERM notify this pipe from now on.
    void catchTerminationSignals() const;

private:
    int readEnd = -1;
    int writeEnd = -1;
};
