// The editor in a host's X window on a private Xvfb, run as a host's run
// loop runs it: the editor's X connection watched for reading (onFdReady when
// it has something), the host's timer (onTimer), or both. A host may offer
// only one of them: either alone carries what the user does, and the
// descriptor falls quiet once the editor has read it.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <memory>
#include <thread>

#include "edge/hosted_editor.h"
#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/system/fake/fake_system.h"
#include "tests/gui_x11/x_test_client.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Instance {
    Instance() { effect.setEditorListener(editor.get()); }
    ~Instance() { effect.setEditorListener(nullptr); }
    Effect effect{nullptr};
    InProcessController controller{effect, nullptr};
    std::unique_ptr<EffectEditor> editor = makeEffectEditor(controller);
};

bool readable(int fd, int milliseconds)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) > 0 && (watched.revents & POLLIN) != 0;
}

// One turn of a host's loop that watches the descriptor, the timer or both.
// Answers whether the descriptor woke it.
enum class Loop { descriptor, timer, both };

bool hostLoopTurn(HostedEditor& view, Loop loop)
{
    constexpr int kTimerMilliseconds = 30;
    if (loop != Loop::timer && readable(view.connectionFd(), kTimerMilliseconds)) {
        view.onFdReady();
        return true;
    }
    if (loop == Loop::timer) std::this_thread::sleep_for(std::chrono::milliseconds(kTimerMilliseconds));
    if (loop != Loop::descriptor) view.onTimer();
    return false;
}

TEST(HostedEditorX11, EitherWayOfTheHostsLoopCarriesAClickAndTheDescriptorFallsQuiet)
{
    fakeSystem().reset();
    XTestClient host;
    ASSERT_TRUE(host.display());
    const Window parent = host.createWindow({0, 0, 675, 399});
    Instance instance;
    HostedEditor view(instance.editor.get());
    ASSERT_TRUE(view.open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), 1));
    const int fd = view.connectionFd();
    ASSERT_GE(fd, 0);
    EXPECT_NE(fd, ConnectionNumber(host.display()));
    ASSERT_NE(view.window(), 0u);
    EXPECT_EQ(host.parentOf(Window(view.window())), parent);

    // The first picture is there before the host's loop runs at all.
    host.sync();
    int lit = 0;
    for (std::uint32_t pixel : host.pixels(parent, {0, 0, 675, 399})) lit += pixel != 0;
    EXPECT_GT(lit, 675 * 399 / 2);

    // Nothing wakes the loop then: it would spin if the descriptor stayed ready.
    int wakes = 0;
    for (const auto until = Clock::now() + std::chrono::milliseconds(300); Clock::now() < until;)
        wakes += hostLoopTurn(view, Loop::descriptor);
    EXPECT_LE(wakes, 3);
    EXPECT_FALSE(readable(fd, 0));

    // A click on the Fix switch, carried by a loop of one kind alone.
    const CPoint corner = host.rootPosition(parent);
    for (Loop loop : {Loop::descriptor, Loop::timer}) {
        const float before = instance.effect.getParameter(kFix);
        host.click({corner.x + 19, corner.y + 65}, 1);
        for (const auto until = Clock::now() + std::chrono::seconds(3);
             instance.effect.getParameter(kFix) == before && Clock::now() < until;)
            hostLoopTurn(view, loop);
        EXPECT_NE(instance.effect.getParameter(kFix), before) << (loop == Loop::timer ? "timer" : "descriptor");
    }

    view.close();
    EXPECT_EQ(view.connectionFd(), -1);
    EXPECT_EQ(view.window(), 0u);
    host.destroyWindow(parent);
}

}  // namespace
