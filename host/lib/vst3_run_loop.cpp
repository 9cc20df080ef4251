/*
 * Timers and descriptor watches sit in two vectors that registering appends to and runOnce walks
 * by index. One run polls the descriptors for no longer than the nearest timer allows, serves
 * those that answered, then calls the timers that have come due. Unregistering marks entries dead,
 * and sweep erases them only when no run is under way, so an index held by runOnce keeps naming
 * the same entry. The plug frame hands this loop to a view and passes the view's size requests to
 * the host's callback.
 */
#include "host/lib/vst3_run_loop.h"

#include <poll.h>

#include <algorithm>

namespace vsthost {

using namespace vst3;

namespace {
constexpr int kLongestSide = 16384;
}

tresult VST3_API RunLoop::queryInterface(const TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    *object = sameUid(iid, FUnknown::iid) || sameUid(iid, IRunLoop::iid) ? this : nullptr;
    return *object ? kResultOk : kNoInterface;
}

tresult VST3_API RunLoop::registerEventHandler(IEventHandler* handler, int fd)
{
    if (!handler || fd < 0) return kInvalidArgument;
    watches.push_back({handler, fd, true});
    return kResultOk;
}

tresult VST3_API RunLoop::unregisterEventHandler(IEventHandler* handler)
{
    bool found = false;
    // One handler may watch several descriptors, and all its live entries go. Entries already dead
    // do not match, so a second call within the same run answers kInvalidArgument.
    for (Watch& watch : watches)
        if (watch.alive && watch.handler == handler) watch.alive = false, found = true;
    sweep();
    return found ? kResultOk : kInvalidArgument;
}

tresult VST3_API RunLoop::registerTimer(ITimerHandler* handler, uint64 milliseconds)
{
    if (!handler || milliseconds == 0) return kInvalidArgument;
    // The cap of a day, 86400000 ms, keeps a huge period from overflowing the signed clock
    // arithmetic; a longer one comes due once a day.
    const auto period = std::chrono::milliseconds(std::min<uint64>(milliseconds, 24 * 3600 * 1000));
    timers.push_back({handler, period, Clock::now() + period, true});
    return kResultOk;
}

tresult VST3_API RunLoop::unregisterTimer(ITimerHandler* handler)
{
    bool found = false;
    for (Timer& timer : timers)
        if (timer.alive && timer.handler == handler) timer.alive = false, found = true;
    sweep();
    return found ? kResultOk : kInvalidArgument;
}

std::size_t RunLoop::timerCount() const
{
    return static_cast<std::size_t>(std::count_if(timers.begin(), timers.end(), [](const Timer& t) { return t.alive; }));
}

std::size_t RunLoop::handlerCount() const
{
    return static_cast<std::size_t>(std::count_if(watches.begin(), watches.end(), [](const Watch& w) { return w.alive; }));
}

void RunLoop::sweep()
{
    if (depth > 0) return;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return !t.alive; }), timers.end());
    watches.erase(std::remove_if(watches.begin(), watches.end(), [](const Watch& w) { return !w.alive; }),
                  watches.end());
}

void RunLoop::runOnce(int waitMilliseconds)
{
    ++depth;
    std::vector<pollfd> polled;
    for (const Watch& watch : watches)
        if (watch.alive) polled.push_back({watch.fd, POLLIN, 0});
    // Never past the next timer.
    const Clock::time_point now = Clock::now();
    for (const Timer& timer : timers)
        if (timer.alive) {
            // The wait shrinks from timer to timer: 100 ms with timers due in 30 and 50 becomes 30
            // and stays 30, and an overdue timer makes it 0.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
            waitMilliseconds = static_cast<int>(std::clamp<long long>(left, 0, waitMilliseconds));
        }
    if (!polled.empty() || waitMilliseconds > 0) ::poll(polled.data(), polled.size(), std::max(waitMilliseconds, 0));

    // By index and against the count at the start: handlers may add entries,
    // which wait for the next run, and mark any entry dead.
    const std::size_t watchCount = watches.size();
    for (const pollfd& entry : polled) {
        if (!entry.revents) continue;
        for (std::size_t i = 0; i < watchCount; ++i) {
            if (!watches[i].alive || watches[i].fd != entry.fd) continue;
            // The handler may register entries and so move the vector's storage, hence watches[i]
            // is looked up afresh after the call. A descriptor that shows only POLLNVAL is not
            // open and is dropped without a call.
            if (entry.revents & (POLLIN | POLLERR | POLLHUP)) watches[i].handler->onFDIsSet(entry.fd);
            if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) watches[i].alive = false;
        }
    }
    const std::size_t timerCountNow = timers.size();
    const Clock::time_point after = Clock::now();
    for (std::size_t i = 0; i < timerCountNow; ++i) {
        if (!timers[i].alive || timers[i].due > after) continue;
        // Set before the call, which may move the storage or kill the entry. Counting from now
        // skips missed periods: a 10 ms timer found 35 ms late is called once, then is due 10 ms
        // from now.
        timers[i].due = after + timers[i].period;
        timers[i].handler->onTimer();
    }
    --depth;
    sweep();
}

tresult VST3_API PlugFrame::queryInterface(const TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPlugFrame::iid)) {
        *object = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (sameUid(iid, IRunLoop::iid)) {
        *object = static_cast<IRunLoop*>(&loop);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult VST3_API PlugFrame::resizeView(IPlugView* view, ViewRect* size)
{
    if (!view || !size) return kInvalidArgument;
    const int width = size->right - size->left;
    const int height = size->bottom - size->top;
    if (width <= 0 || height <= 0 || width > kLongestSide || height > kLongestSide) return kInvalidArgument;
    // With no callback set the request goes straight to the view; a callback that refuses leaves
    // the view untold.
    if (resize && !resize(width, height)) return kResultFalse;
    // The host tells the view in the same call.
    return view->onSize(size);
}

}  // namespace vsthost
