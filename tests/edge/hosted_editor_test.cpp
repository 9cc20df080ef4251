// The editor in a host's window, driven by the host's timer: sizes and
// scales as the host names them (drawn as the desktop's own choice draws
// them), and a host that closes or destroys the view inside a call the
// editor makes to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "edge/hosted_editor.h"
#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/system/fake/fake_system.h"

namespace {

// Runs a hosted editor on the headless screen: a view opens in a made-up parent window, the test
// calls onTimer in the host's place, and a scripted drag travels through the editor to the effect
// and out to ReactingHost, which logs each edit call and may react to it. An Instance owns effect,
// controller and editor, while a view is only handed a pointer to that editor, so two views can
// share one. Screen and system are global fakes, which the fixture resets before each test. The
// last suite uses the reaction to remove the view while the editor is still inside its own call.
enum class HostCall { beginEdit, automate, endEdit };

// A host that can react to each call the editor makes to it.
struct ReactingHost final : EffectHost {
    void automate(std::int32_t, float) override { react(HostCall::automate); }
    void beginEdit(std::int32_t) override { react(HostCall::beginEdit); }
    void endEdit(std::int32_t) override { react(HostCall::endEdit); }
    void updateDisplay() override {}
    void react(HostCall call)
    {
        // Logged before the reaction runs, so the call that removes a view is in the list too.
        calls.push_back(call);
        // Calling an empty std::function throws, and most tests set no reaction.
        if (reaction) reaction(call);
    }
    std::function<void(HostCall)> reaction;
    std::vector<HostCall> calls;
};

// One instance as an edge holds it: effect, controller, the edge's editor.
struct Instance {
    Instance() { effect.setEditorListener(editor.get()); }
    // Members go in reverse order, the editor first, so the effect must let go of it before that.
    ~Instance() { effect.setEditorListener(nullptr); }
    // Declaration order matters: the effect and the controller take the host's address, and the
    // editor is made from the controller.
    ReactingHost host;
    Effect effect{&host};
    InProcessController controller{effect, &host};
    std::unique_ptr<EffectEditor> editor = makeEffectEditor(controller);
};

int hostWindow = 0;
// The headless screen needs only a non-null handle it can hand back through lastParent(), so the
// address of a plain int will do.
void* const kParent = &hostWindow;

class HostedEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeSystem().reset();
        headlessScreen().reset();
    }
};

// Copies the pixels after one timer turn and before close(), while the window they belong to is
// still open. The view ends closed, so the same one can be pictured again at another scale.
std::vector<std::uint32_t> pictureOf(HostedEditor& view, int scale)
{
    EXPECT_TRUE(view.open(kParent, scale));
    view.onTimer();
    std::vector<std::uint32_t> picture = headlessScreen().window().data();
    view.close();
    return picture;
}

TEST_F(HostedEditorTest, OpensAtTheHostsScaleAsTheDesktopsChoiceDrawsIt)
{
    // Set before the editor is made and kept until its picture is taken, so that this picture
    // shows the desktop's choice and not one forced on it.
    headlessScreen().desktopScale = 2;
    Instance desktopsDouble;
    HostedEditor natural(desktopsDouble.editor.get());
    EXPECT_EQ(HostedEditor::preferredScale(), 2);
    const std::vector<std::uint32_t> doubled = pictureOf(natural, 2);
    headlessScreen().desktopScale = 1;
    Instance desktopsSingle;
    HostedEditor single(desktopsSingle.editor.get());
    const std::vector<std::uint32_t> normal = pictureOf(single, 1);

    // The other way round from each desktop's choice, and back.
    Instance chosen;
    HostedEditor view(chosen.editor.get());
    // Going 2, 1, 2 on one view shows that nothing of the former scale remains: the third picture
    // must equal the first, pixel for pixel.
    const struct {
        int scale, width, height;
        const std::vector<std::uint32_t>& picture;
    } steps[] = {{2, 1350, 798, doubled}, {1, 675, 399, normal}, {2, 1350, 798, doubled}};
    for (const auto& step : steps) {
        EXPECT_EQ(view.size(step.scale).width, step.width);
        EXPECT_EQ(view.size(step.scale).height, step.height);
        EXPECT_TRUE(pictureOf(view, step.scale) == step.picture) << "scale " << step.scale;
        EXPECT_EQ(headlessScreen().lastParent(), kParent);
    }
    // Asked while open at one scale, the size at the other.
    ASSERT_TRUE(view.open(kParent, 1));
    EXPECT_EQ(view.size(2).width, 1350);
    EXPECT_EQ(view.size(1).height, 399);
    EXPECT_EQ(headlessScreen().openWindows(), 1);
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(view.connectionFd(), -1) << "no connection on the headless back-end";
}

TEST_F(HostedEditorTest, RefusesWhatItCannotOpen)
{
    Instance instance;
    HostedEditor view(instance.editor.get());
    EXPECT_FALSE(view.open(nullptr, 1));
    // Only 1 and 2 are scales; for any other tried here open() refuses and size() answers an empty
    // width.
    EXPECT_FALSE(view.open(kParent, 3));
    EXPECT_FALSE(view.open(kParent, 0));
    EXPECT_EQ(view.size(3).width, 0);
    ASSERT_TRUE(view.open(kParent, 1));
    EXPECT_FALSE(view.idleOnWindowTimer(10)) << "the host's run loop lends the timers here";
    view.close();
    headlessScreen().openFails = true;
    EXPECT_FALSE(view.open(kParent, 1));
    EXPECT_FALSE(view.isOpen());
    // Cleared again so that the refusals below come from the missing editor and not from the
    // screen.
    headlessScreen().openFails = false;

    // An edge whose editor could not be made.
    HostedEditor none(nullptr);
    EXPECT_FALSE(none.open(kParent, 1));
    EXPECT_EQ(none.size(1).width, 0);
    none.onTimer();
    none.onFdReady();
    EXPECT_EQ(none.connectionFd(), -1);
    EXPECT_EQ(headlessScreen().openWindows(), 0);

    // The step from 1 to 2 lies above 1.25 and at or below 1.5. A factor of 3.0 stays at 2, the
    // largest scale, and 0.0 falls back to 1.
    for (const auto& [factor, scale] : {std::pair{1.0, 1}, {1.25, 1}, {1.5, 2}, {2.0, 2}, {3.0, 2}, {0.0, 1}})
        EXPECT_EQ(HostedEditor::scaleFor(factor), scale) << factor;
}

TEST_F(HostedEditorTest, DrawsAndFollowsADragOnlyInTheHostsTimer)
{
    Instance instance;
    HostedEditor view(instance.editor.get());
    ASSERT_TRUE(view.open(kParent, 1));
    const long pumps = headlessScreen().pumpCount();
    headlessScreen().drag({100, 135}, {300, 135});  // the Mix slider
    EXPECT_EQ(headlessScreen().pumpCount(), pumps) << "nothing happens between the host's calls";
    playScript([&] { view.onTimer(); });
    // Whatever automation lies between, the host must see the edit opened first and closed last.
    EXPECT_EQ(instance.host.calls.front(), HostCall::beginEdit);
    EXPECT_EQ(instance.host.calls.back(), HostCall::endEdit);
    EXPECT_GT(instance.effect.getParameter(kMix), 0.0f);
}

TEST_F(HostedEditorTest, OfTwoViewsTheOneOpenedLastHoldsTheWindow)
{
    Instance instance;
    auto first = std::make_unique<HostedEditor>(instance.editor.get());
    HostedEditor second(instance.editor.get());
    ASSERT_TRUE(first->open(kParent, 1));
    ASSERT_TRUE(second.open(kParent, 1));
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(headlessScreen().openWindows(), 1);
    // The first view has already lost the window, so neither closing nor destroying it may take
    // down the one the second view now holds.
    first->close();
    first.reset();
    EXPECT_EQ(headlessScreen().openWindows(), 1) << "the second view's window stays";
    second.onTimer();
    second.close();
    EXPECT_EQ(headlessScreen().openWindows(), 0);
}

// The host's reaction to the call: the view closed, or destroyed.
enum class Removal { close, destroy };

class HostRemovesViewTest : public HostedEditorTest, public ::testing::WithParamInterface<std::tuple<HostCall, Removal>> {};

TEST_P(HostRemovesViewTest, InsideTheEditorsCallItSurvivesAndOpensAgain)
{
    const auto [call, removal] = GetParam();
    Instance instance;
    auto view = std::make_unique<HostedEditor>(instance.editor.get());
    ASSERT_TRUE(view->open(kParent, 1));
    view->onTimer();
    int removals = 0;
    instance.host.reaction = [&](HostCall made) {
        // Other calls pass uncounted. Each call of the chosen kind is counted but only the first
        // removes the view, so a second automate, say, would leave removals at 2 and fail the
        // check below.
        if (made != call || removals++ > 0) return;
        if (removal == Removal::close)
            view->close();
        else
            view.reset();
    };
    headlessScreen().drag({100, 135}, {300, 135});
    // The host's timer, as long as it has a view to call.
    for (int i = 0; i < 100 && view && !headlessScreen().scriptDone(); ++i) view->onTimer();
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(headlessScreen().openWindows(), 0);
    // Without this the reaction would stay armed while the view is opened again.
    instance.host.reaction = nullptr;
    if (!view) view = std::make_unique<HostedEditor>(instance.editor.get());
    // A timer call may still reach a closed view, or one not yet opened, and must do no harm.
    view->onTimer();
    ASSERT_TRUE(view->open(kParent, 1));
    view->onTimer();
    EXPECT_EQ(headlessScreen().openWindows(), 1);
}

// Three calls by two removals make six cases.
INSTANTIATE_TEST_SUITE_P(Cases, HostRemovesViewTest,
                         ::testing::Combine(::testing::Values(HostCall::beginEdit, HostCall::automate, HostCall::endEdit),
                                            ::testing::Values(Removal::close, Removal::destroy)));

}  // namespace
