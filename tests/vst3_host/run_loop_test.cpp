// The run loop a Linux editor drives itself by: timers at their periods,
// descriptor handlers when there is something to read, handlers that go
// (or come) inside their own calls, descriptors that fail dropped; and the
// frame that offers it and resizes the view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "host/lib/vst3_run_loop.h"

using namespace vsthost;
using namespace vst3;

namespace {

// Drives RunLoop and PlugFrame with stub handlers that count their calls and run a body the test
// can swap. The loop tests register handlers, turn the loop with runOnce or runFor, then read the
// stubs' counters and the loop's own counts. Some bodies call back into the loop, to show what
// happens when its handlers change during a call. The stubs live on the stack and their addRef and
// release count nothing, so they must be out of the loop before they go.
class Timer final : public ITimerHandler {
public:
    std::function<void()> body;
    int calls = 0;
    tresult VST3_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    void VST3_API onTimer() override
    {
        ++calls;
        if (body) body();
    }
};

class Reader final : public IEventHandler {
public:
    std::function<void(int)> body;
    int calls = 0;
    tresult VST3_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    void VST3_API onFDIsSet(int fd) override
    {
        ++calls;
        if (body) body(fd);
    }
};

// Runs the loop for about this long.
void runFor(RunLoop& loop, int milliseconds)
{
    // The deadline is looked at only between calls of runOnce, so the last call can carry the run
    // past it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) loop.runOnce(5);
}

}  // namespace

TEST(Vst3RunLoop, TimersFireAtTheirPeriodAndMayGoInsideTheirOwnCall)
{
    RunLoop loop;
    Timer fast, once, late;
    EXPECT_NE(loop.registerTimer(&fast, 0), kResultOk) << "a period of 0 is refused";
    ASSERT_EQ(loop.registerTimer(&fast, 10), kResultOk);
    ASSERT_EQ(loop.registerTimer(&once, 10), kResultOk);
    // The one-shot removes itself and, in the same call, adds another.
    once.body = [&] {
        loop.unregisterTimer(&once);
        loop.registerTimer(&late, 10);
    };
    runFor(loop, 120);
    // 120 ms hold twelve periods of 10 ms; the upper bound leaves one call to spare, and the lower
    // one tolerates late wake-ups.
    EXPECT_GE(fast.calls, 5);
    EXPECT_LE(fast.calls, 13);
    EXPECT_EQ(once.calls, 1);
    EXPECT_GE(late.calls, 3);
    // fast and late are left: the one-shot took itself out while adding late.
    EXPECT_EQ(loop.timerCount(), 2u);
    EXPECT_EQ(loop.unregisterTimer(&fast), kResultOk);
    EXPECT_NE(loop.unregisterTimer(&fast), kResultOk) << "already gone";
    loop.unregisterTimer(&late);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(Vst3RunLoop, HandlersHearTheirDescriptorAndLoseItWhenItFails)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    RunLoop loop;
    Reader reader;
    EXPECT_NE(loop.registerEventHandler(&reader, -1), kResultOk);
    ASSERT_EQ(loop.registerEventHandler(&reader, ends[0]), kResultOk);
    // Taking the byte out matters: a pipe with unread data stays readable, and the next run would
    // call the handler again.
    reader.body = [](int fd) {
        char byte;
        EXPECT_EQ(::read(fd, &byte, 1), 1);
    };
    loop.runOnce(0);
    EXPECT_EQ(reader.calls, 0) << "nothing to read";
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    loop.runOnce(100);
    EXPECT_EQ(reader.calls, 1);

    // The writer goes: one last call, then the watch is dropped.
    reader.body = nullptr;
    ::close(ends[1]);
    // The body was cleared because a read at end of file returns 0, where the lambda expects 1.
    loop.runOnce(100);
    EXPECT_EQ(reader.calls, 2);
    EXPECT_EQ(loop.handlerCount(), 0u);
    // The read end is still open and at end of file, so a watch left in place would fire again
    // here.
    loop.runOnce(10);
    EXPECT_EQ(reader.calls, 2);
    ::close(ends[0]);
}

TEST(Vst3RunLoop, AHandlerThatRemovesItselfIsNotCalledAgain)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    RunLoop loop;
    Reader reader;
    Timer timer;
    loop.registerEventHandler(&reader, ends[0]);
    loop.registerTimer(&timer, 5);
    // The editor goes inside the run loop's call: both of its handlers with it.
    reader.body = [&](int) {
        loop.unregisterEventHandler(&reader);
        loop.unregisterTimer(&timer);
    };
    // The body reads nothing, so the pipe stays readable and a handler still registered would be
    // called again on later runs.
    ASSERT_EQ(::write(ends[1], "xy", 2), 2);
    // Twice the timer's period, so the timer is already due in the run that calls the reader. Its
    // count stays 0 only if the loop serves descriptors first and then skips a timer that has just
    // been unregistered.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runFor(loop, 50);
    EXPECT_EQ(reader.calls, 1);
    EXPECT_EQ(timer.calls, 0) << "unregistered before its turn in the same run";
    EXPECT_EQ(loop.handlerCount() + loop.timerCount(), 0u);
    ::close(ends[0]);
    ::close(ends[1]);
}

namespace {

// Only onSize keeps anything: the rectangle last passed, for the test to read. canResize says no,
// and the frame's resizeView still has to succeed.
class View final : public IPlugView {
public:
    ViewRect told{};
    tresult VST3_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    tresult VST3_API isPlatformTypeSupported(FIDString) override { return kResultOk; }
    tresult VST3_API attached(void*, FIDString) override { return kResultOk; }
    tresult VST3_API removed() override { return kResultOk; }
    tresult VST3_API onWheel(float) override { return kResultOk; }
    tresult VST3_API onKeyDown(char16, int16, int16) override { return kResultOk; }
    tresult VST3_API onKeyUp(char16, int16, int16) override { return kResultOk; }
    tresult VST3_API getSize(ViewRect*) override { return kResultOk; }
    tresult VST3_API onSize(ViewRect* size) override
    {
        told = *size;
        return kResultOk;
    }
    tresult VST3_API onFocus(TBool) override { return kResultOk; }
    tresult VST3_API setFrame(IPlugFrame*) override { return kResultOk; }
    tresult VST3_API canResize() override { return kResultFalse; }
    tresult VST3_API checkSizeConstraint(ViewRect*) override { return kResultOk; }
};

}  // namespace

TEST(Vst3PlugFrame, ResizesTheWindowThenTellsTheViewAndOffersTheRunLoop)
{
    RunLoop loop;
    PlugFrame frame(loop);
    int width = 0, height = 0;
    frame.resize = [&](int w, int h) {
        width = w;
        height = h;
        return true;
    };
    View view;
    ViewRect size{0, 0, 1350, 798};
    EXPECT_EQ(frame.resizeView(&view, &size), kResultOk);
    EXPECT_EQ(width, 1350);
    EXPECT_EQ(height, 798);
    EXPECT_EQ(view.told.right, 1350) << "the host tells the view in the same call";
    // Left and right are both 10, so the width is 0 while the height is 30: one empty side is
    // enough for a refusal.
    ViewRect empty{10, 10, 10, 40};
    EXPECT_NE(frame.resizeView(&view, &empty), kResultOk);
    EXPECT_NE(frame.resizeView(nullptr, &size), kResultOk);

    TUID id;
    std::memcpy(id, IRunLoop::iid.bytes, 16);
    void* found = nullptr;
    ASSERT_EQ(frame.queryInterface(id, &found), kResultOk);
    // The answer is the loop given to the frame's constructor. It travels as void*, so it must
    // already point at the IRunLoop base.
    EXPECT_EQ(found, static_cast<IRunLoop*>(&loop));
}
