// Input never holds the host: a drag and an open menu are followed across
// the host's idle calls, each of which takes at most one event from the
// window and returns, without waiting or polling the pointer.
#include <chrono>

#include "editor_fixture.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr auto kIdleBound = std::chrono::milliseconds(50);  // far above what an idle takes; a held loop never ends

class IdleBoundTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
        takeAutomation();
    }

    // Idles until the script is played out; answers how many idles it took
    // and checks that none pumped more than once, waited, read the pointer
    // or ran longer than the bound.
    int idleThroughScript()
    {
        HeadlessScreen& screen = headlessScreen();
        int idles = 0;
        while (!screen.scriptDone() && idles < 10000) {
            const long pumps = screen.pumpCount(), waits = screen.waitCount(), reads = screen.pointerReadCount();
            const auto start = std::chrono::steady_clock::now();
            idle();
            const auto took = std::chrono::steady_clock::now() - start;
            ++idles;
            EXPECT_LE(screen.pumpCount() - pumps, 1) << "idle " << idles;
            EXPECT_EQ(screen.waitCount(), waits) << "idle " << idles;
            EXPECT_EQ(screen.pointerReadCount(), reads) << "idle " << idles;
            EXPECT_LT(took, kIdleBound) << "idle " << idles;
        }
        return idles;
    }
};

TEST_F(IdleBoundTest, ADragGoesOnAcrossIdlesThatEachReturnAtOnce)
{
    constexpr int kMoves = 60;
    headlessScreen().press({100, 135});
    for (int i = 1; i <= kMoves; ++i) headlessScreen().move({100 + 5 * i, 135});
    headlessScreen().release({100 + 5 * kMoves, 135});
    EXPECT_EQ(idleThroughScript(), kMoves + 2) << "one idle per step";
    idle();
    const Automation dragged = takeAutomation();
    EXPECT_EQ(dragged.size(), std::size_t(kMoves + 1)) << "the press and every move";
    EXPECT_EQ(frame().getMouseCapture(), nullptr) << "released";
}

TEST_F(IdleBoundTest, AnOpenMenuStaysOpenAcrossIdlesUntilItsChoice)
{
    COptionMenu& command = *EditorTestPeer(editor()).getCommandMenu();
    const MenuLayout layout = layoutMenu(command, {11, 21});
    headlessScreen().click({25, 10});
    for (int entry : {0, 1, 2, 3, 4, 5, 6}) headlessScreen().move(centreOf(layout.cells[std::size_t(entry)]), 0);
    idleThroughScript();
    EXPECT_TRUE(frame().isMenuOpen()) << "nothing chosen yet: still open after its idles";
    for (int i = 0; i < 5; ++i) {
        headlessScreen().move(centreOf(layout.cells[6]), 0);
        idleThroughScript();
    }
    EXPECT_TRUE(frame().isMenuOpen());
    headlessScreen().click(centreOf(layout.cells[0]));  // "About"
    idleThroughScript();
    idle();
    EXPECT_FALSE(frame().isMenuOpen());
    EXPECT_EQ(takeAutomation(), (Automation{{kCommandIndex, 0.0f}}));
}

}  // namespace
