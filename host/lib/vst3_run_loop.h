// The run loop a Linux VST 3 editor drives itself by (timers, and handlers
// of its file descriptors, such as its X connection's), and the plug frame
// that offers it and resizes the view. Both belong to the host's
// user-interface thread: runOnce calls the plug-in's handlers there, and a
// handler may register or unregister any handler, itself too, from inside
// its own call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/lib/vst3_interfaces.h"

namespace vsthost {

class RunLoop final : public vst3::IRunLoop {
public:
    // Calls every timer that is due and the handler of every descriptor that
    // is readable, waiting at most `waitMilliseconds` for one. A descriptor
    // that fails (error, hang-up, closed) is dropped after its handler's call.
    void runOnce(int waitMilliseconds = 0);
    std::size_t timerCount() const;
    std::size_t handlerCount() const;

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::tresult VST3_API registerEventHandler(vst3::IEventHandler* handler, int fd) override;
    vst3::tresult VST3_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    // A period of 0 is refused, as hosts do.
    vst3::tresult VST3_API registerTimer(vst3::ITimerHandler* handler, vst3::uint64 milliseconds) override;
    vst3::tresult VST3_API unregisterTimer(vst3::ITimerHandler* handler) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        vst3::ITimerHandler* handler;
        Clock::duration period;
        Clock::time_point due;
        bool alive;
    };
    struct Watch {
        vst3::IEventHandler* handler;
        int fd;
        bool alive;
    };
    void sweep();

    std::vector<Timer> timers;
    std::vector<Watch> watches;
    int depth = 0;  // runOnce calls under way: entries are only marked dead meanwhile
};

// The frame of one view: answers IRunLoop, and on resizeView resizes the
// host's window (through `resize`) and then tells the view its new size.
class PlugFrame final : public vst3::IPlugFrame {
public:
    explicit PlugFrame(RunLoop& loop) : loop(loop) {}
    std::function<bool(int width, int height)> resize;

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::tresult VST3_API resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override;

private:
    RunLoop& loop;
};

}  // namespace vsthost
