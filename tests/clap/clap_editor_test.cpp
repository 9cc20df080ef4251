// The editor as CLAP hosts open it, under a private Xvfb: made and mapped in
// set_parent alone (some hosts never call show), idled by the host's timer,
// two instances closed in either order and a plug-in destroyed with its
// window open, and a window destroyed by the host from inside the editor's
// own call to it.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include "editor/editor_layout.h"
#include "host/lib/clap_instance.h"
#include "tests/gui_x11/x_test_client.h"
#include "tests/host/tool_run.h"

namespace {

// One loaded plug-in with its GUI table. Members are destroyed in reverse order, so the instance
// goes before the module whose code it runs. gui comes from the instance and must not be used once
// that is reset.
struct Plugin {
    std::unique_ptr<vsthost::ClapModule> module;
    std::unique_ptr<vsthost::ClapInstance> instance;
    const clap::PluginGui* gui = nullptr;
};

// Plays the host for each test: load makes a plug-in, embed opens its editor in a parent window,
// and idleFor gives it time to run. The fixture's own X client looks at the result from outside,
// through mappedChild, so the tests need not rely on what the plug-in reports about its window.
class ClapEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VEXMORA_SCALE", "1", 1);
        // A fatal failure in SetUp keeps the test body from running without a display.
        ASSERT_NE(x.display(), nullptr);
    }

    // Failures are recorded with EXPECT because ASSERT needs a function returning void. When the
    // module does not load, the result has a null instance and gui, which the caller has to check
    // before using them.
    Plugin load(vsthost::ClapHostOptions options = {})
    {
        Plugin plugin;
        std::string error;
        plugin.module = vsthost::ClapModule::load(CLAP_MODULE, error);
        EXPECT_NE(plugin.module, nullptr) << error;
        if (!plugin.module) return plugin;
        plugin.instance =
            std::make_unique<vsthost::ClapInstance>(*plugin.module, plugin.module->descriptor(0)->id, options);
        plugin.gui = plugin.instance->extension<clap::PluginGui>(clap::kExtGui);
        return plugin;
    }

    // The window in parent, as a host makes it: create, then set_parent alone.
    Window embed(Plugin& plugin, Window parent)
    {
        const clap::Plugin* table = &plugin.instance->table();
        EXPECT_TRUE(plugin.gui->isApiSupported(table, clap::kWindowApiX11, false));
        // The last argument asks for a floating window; the editor offers embedding only.
        EXPECT_FALSE(plugin.gui->isApiSupported(table, clap::kWindowApiX11, true));
        EXPECT_TRUE(plugin.gui->create(table, clap::kWindowApiX11, false));
        clap::Window window{};
        window.api = clap::kWindowApiX11;
        window.x11 = parent;
        EXPECT_TRUE(plugin.gui->setParent(table, &window));
        x.sync();
        return mappedChild(parent);
    }

    // The first child of parent that is mapped, 0 for none after as many looks.
    Window mappedChild(Window parent, int looks = 50)
    {
        // Looks are 20 ms apart, so the default 50 wait about a second for a window to appear.
        // Callers that expect no window pass 1, as there is nothing to wait for.
        for (int attempt = 0; attempt < looks; ++attempt) {
            Window root = 0, up = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(x.display(), parent, &root, &up, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                // Comparing with IsUnmapped also accepts IsUnviewable, the state of a child that
                // is mapped while an ancestor is not.
                if (XGetWindowAttributes(x.display(), children[i], &attributes) && attributes.map_state != IsUnmapped)
                    found = children[i];
            }
            // Xlib allocates the list, and leaves the pointer null when there are no children.
            if (children) XFree(children);
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // Runs on the wall clock rather than for a number of calls, so that timers the plug-in
    // registered with the host come due.
    void idleFor(Plugin& plugin, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            plugin.instance->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    XTestClient x;
};

TEST_F(ClapEditor, OpensAndMapsInSetParentAloneAtItsOwnSizeIdledByTheHostsTimer)
{
    Plugin plugin = load();
    ASSERT_NE(plugin.gui, nullptr);
    const Window parent = x.createWindow({0, 0, 700, 420});
    const clap::Plugin* table = &plugin.instance->table();
    const Window child = embed(plugin, parent);
    EXPECT_NE(child, 0u) << "no window mapped in the host's";
    std::uint32_t width = 0, height = 0;
    EXPECT_TRUE(plugin.gui->getSize(table, &width, &height));
    EXPECT_EQ(width, 675u);
    EXPECT_EQ(height, 399u);
    EXPECT_FALSE(plugin.gui->canResize(table));
    EXPECT_TRUE(plugin.gui->setScale(table, 1.0));
    // The timer and descriptor counts show what the editor has registered with the host. The timer
    // must go on hide, return on show, and go again on destroy; a leftover one would call into a
    // closed editor.
    EXPECT_EQ(plugin.instance->timerCount(), 1u);
    EXPECT_EQ(plugin.instance->fdCount(), 1u) << "the X connection is not watched";
    idleFor(plugin, 100);
    // Hidden and shown again in the same parent.
    EXPECT_TRUE(plugin.gui->hide(table));
    x.sync();
    // The sync comes first, so one look is enough to tell that the window is hidden.
    EXPECT_EQ(mappedChild(parent, 1), 0u);
    EXPECT_EQ(plugin.instance->timerCount(), 0u);
    EXPECT_TRUE(plugin.gui->show(table));
    x.sync();
    EXPECT_NE(mappedChild(parent), 0u);
    EXPECT_EQ(plugin.instance->timerCount(), 1u);
    idleFor(plugin, 100);
    plugin.gui->destroy(table);
    EXPECT_EQ(plugin.instance->timerCount(), 0u);
    EXPECT_EQ(plugin.instance->fdCount(), 0u);
    x.sync();
    EXPECT_EQ(mappedChild(parent, 1), 0u);
    x.destroyWindow(parent);
}

// The scale is set between create and setParent. The size must be right before any window exists,
// because a host sizes its parent from it: 675 x 399 doubled is 1350 x 798. The window's real
// attributes are then compared with the same numbers.
TEST_F(ClapEditor, SetScaleTwoOpensTheDoubleSize)
{
    Plugin plugin = load();
    const clap::Plugin* table = &plugin.instance->table();
    ASSERT_TRUE(plugin.gui->create(table, clap::kWindowApiX11, false));
    EXPECT_TRUE(plugin.gui->setScale(table, 2.0));
    std::uint32_t width = 0, height = 0;
    EXPECT_TRUE(plugin.gui->getSize(table, &width, &height));
    EXPECT_EQ(width, 1350u);
    EXPECT_EQ(height, 798u);
    const Window parent = x.createWindow({0, 0, 1400, 820});
    // Done by hand instead of through embed, which would call create a second time.
    clap::Window window{};
    window.api = clap::kWindowApiX11;
    window.x11 = parent;
    EXPECT_TRUE(plugin.gui->setParent(table, &window));
    x.sync();
    const Window child = mappedChild(parent);
    ASSERT_NE(child, 0u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(x.display(), child, &attributes);
    EXPECT_EQ(attributes.width, 1350);
    EXPECT_EQ(attributes.height, 798);
    plugin.gui->destroy(table);
    x.destroyWindow(parent);
}

TEST_F(ClapEditor, TwoInstancesCloseInEitherOrderAndAPluginGoesWithItsWindowOpen)
{
    // Both orders run, so that state shared by two instances in one process cannot depend on which
    // of them opened first.
    for (const bool firstGoesFirst : {true, false}) {
        Plugin first = load();
        Plugin second = load();
        const Window firstParent = x.createWindow({0, 0, 700, 420});
        const Window secondParent = x.createWindow({20, 20, 700, 420});
        ASSERT_NE(embed(first, firstParent), 0u);
        ASSERT_NE(embed(second, secondParent), 0u);
        idleFor(first, 50);
        idleFor(second, 50);
        Plugin& going = firstGoesFirst ? first : second;
        Plugin& staying = firstGoesFirst ? second : first;
        going.gui->destroy(&going.instance->table());
        idleFor(staying, 100);
        // The second editor was idled after the first closed, so this also shows that it survives
        // running alone.
        EXPECT_NE(mappedChild(firstGoesFirst ? secondParent : firstParent), 0u);
        // A host that destroys the plug-in without closing its window first.
        staying.instance.reset();
        // This one's editor was closed above, so the two resets cover destruction with and without
        // an open window.
        going.instance.reset();
        x.destroyWindow(firstParent);
        x.destroyWindow(secondParent);
    }
}

// The flush request arrives while the editor is still handling the press, so destroy runs beneath
// the editor's own stack frames. The editor must not touch its window or freed state when the
// callback returns.
TEST_F(ClapEditor, AHostMayDestroyTheWindowFromInsideTheEditorsCallToIt)
{
    Plugin plugin = load();
    const Window parent = x.createWindow({40, 40, 700, 420});
    ASSERT_NE(embed(plugin, parent), 0u);
    idleFor(plugin, 100);
    bool destroyed = false;
    // The switch's press begins an edit, which asks the host for a flush:
    // this host closes the window there and then.
    plugin.instance->onFlushRequest = [&] {
        // The handler stays installed, so later requests must not close the editor again,
        // including the one opened at the end.
        if (destroyed) return;
        destroyed = true;
        plugin.gui->destroy(&plugin.instance->table());
    };
    const CPoint origin = x.rootPosition(parent);
    // The layout's coordinates are relative to the editor, which sits at the parent's origin.
    // Adding the parent's root position and half the switch's size hits the switch's centre.
    x.click({origin.x + kFixSwitch.x + kSwitchSize / 2, origin.y + kFixSwitch.y + kSwitchSize / 2}, 1);
    x.sync();
    // The click is handled in here, and the remaining rounds idle the plug-in after its editor has
    // gone.
    idleFor(plugin, 300);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(plugin.instance->timerCount(), 0u);
    // The plug-in lives on: its window opens again.
    EXPECT_NE(embed(plugin, parent), 0u);
    idleFor(plugin, 50);
    x.destroyWindow(parent);
}

TEST_F(ClapEditor, AHostWithOnlyOneOfTimersAndFdsOrNeitherStillGetsTheWindow)
{
    // The case with both offered is the first test's. Here each count must be 1 exactly where the
    // host offers that service, and the window must open regardless.
    for (const auto& [timers, fds] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        Plugin plugin = load({true, timers, fds});
        const Window parent = x.createWindow({0, 0, 700, 420});
        EXPECT_NE(embed(plugin, parent), 0u);
        EXPECT_EQ(plugin.instance->timerCount(), timers ? 1u : 0u);
        EXPECT_EQ(plugin.instance->fdCount(), fds ? 1u : 0u);
        idleFor(plugin, 50);
        plugin.gui->destroy(&plugin.instance->table());
        x.destroyWindow(parent);
    }
}

// The tool's edit command embeds the editor as a host does and reports what
// it sends: a switch's click and a drag, each between begin and end.
TEST_F(ClapEditor, TheToolsEditCommandReportsTheEditorsGesturesAndValues)
{
    TempFolder folder;
    // The prefix fixes the scale, on which the click and drag coordinates and the picture's size
    // depend. timeout ends a tool that hangs, which then fails the exit code check.
    const ToolRun run = runTool(folder, {"edit", CLAP_MODULE, "--click", "19,65", "--drag",
                                                "240,27,650,27", "--shot", folder.file("editor.png")},
                                       "VEXMORA_SCALE=1 timeout 60 ");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The adjoining lines prove that the click sends a single value, 1, between its begin and end.
    EXPECT_NE(run.output.find("begin-edit 10\nautomate 10 1\nend-edit 10"), std::string::npos) << run.output;
    // A drag may send several values on its way, so only its begin, and its last value followed by
    // the end, are fixed. Dragging from x 240 to 650 has to finish at 1, the top of the range.
    EXPECT_NE(run.output.find("begin-edit 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("automate 0 1\nend-edit 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("picture " + folder.file("editor.png") + " 675x399"), std::string::npos) << run.output;
}

}  // namespace
