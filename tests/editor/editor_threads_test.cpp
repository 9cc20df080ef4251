// What the effect tells the editor from other threads reaches the window
// only at idle on the user-interface thread; a closed window reads
// everything afresh when it opens; the control bitmaps are loaded once.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "editor/bitmap_cache.h"
#include "editor/program_entries.h"
#include "editor/midi_learn_view.h"
#include "editor_fixture.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

class EditorThreadsTest : public EditorTest {
protected:
    // What the effect tells its editor when a bank whose programs are
    // renamed and whose parameter 5 has controller 33 is loaded.
    void effectLoadsRenamedBank()
    {
        // Entry 6 becomes "7 Renamed 6", where the fixture had written "7 Program 7", so a check
        // can tell old text from new.
        for (int i = 0; i < kNumPrograms; ++i)
            editor().setProgramEntry(i, (std::to_string(i + 1) + " Renamed " + std::to_string(i)).c_str());
        controller.controllers[kStereo] = 33;
        editor().refreshLearnViews();
        editor().showCurrentProgram();
    }

    // The effect selected program (whose delay is delay) and tells the editor.
    void effectSelects(int program, float delay)
    {
        // The controller holds the new program and value before the editor is told of the program,
        // so an idle or opening that follows the call finds both.
        controller.program = program;
        effectSets(kDelay, delay);
        editor().showCurrentProgram();
    }
};

TEST_F(EditorThreadsTest, AClosedWindowIsUntouchedAndTheNextOpenReadsEverythingAfresh)
{
    ASSERT_TRUE(openEditor());
    editor().close();
    EXPECT_TRUE(editor().isClosed());
    // Closing empties the records, so control(), which dereferences them, may not be called again
    // until the window has reopened.
    for (int i = 0; i < kNumParameters; ++i) EXPECT_EQ(EditorTestPeer(editor()).controlRecord(i).control, nullptr);

    effectLoadsRenamedBank();
    effectSelects(6, 0.125f);
    effectSets(kFix, 1.0f);
    idle();  // nothing to do while closed

    ASSERT_TRUE(openEditor());
    EXPECT_FLOAT_EQ(control(kDelay).getValue(), 0.125f);
    EXPECT_EQ(control(kFix).getValue(), 1.0f);
    EXPECT_TRUE(EditorTestPeer(editor()).getPresetsMenu()->isCheckEntry(6));
    EXPECT_STREQ(EditorTestPeer(editor()).getPresetsMenu()->getEntry(6), "7 Renamed 6");
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kStereo).learnView->getController(), 33);
}

TEST_F(EditorThreadsTest, NewsFromOtherThreadsReachesTheWindowAtIdle)
{
    ASSERT_TRUE(openEditor());
    const float delay = control(kDelay).getValue();
    // The thread is joined before anything is checked. Its calls have then surely returned, and
    // the missing idle is all that keeps their news from the window.
    std::thread host([&] {
        effectSets(kDelay, 0.75f);
        effectLoadsRenamedBank();
        effectSelects(9, 0.75f);
    });
    host.join();
    // Started after the host thread has ended, so its news is certainly the later: the idle must
    // show program 12 and delay 0.5, not 9 and 0.75.
    std::thread audio([&] { effectSelects(12, 0.5f); });  // a program change
    audio.join();

    EXPECT_EQ(control(kDelay).getValue(), delay) << "no view is touched from another thread";
    EXPECT_STRNE(EditorTestPeer(editor()).getPresetsMenu()->getEntry(11), "12 Renamed 11");
    EXPECT_TRUE(EditorTestPeer(editor()).getPresetsMenu()->isCheckEntry(0));
    idle();
    EXPECT_TRUE(EditorTestPeer(editor()).getPresetsMenu()->isCheckEntry(12));
    EXPECT_STREQ(EditorTestPeer(editor()).getPresetsMenu()->getEntry(11), "12 Renamed 11");
    EXPECT_EQ(control(kDelay).getValue(), 0.5f);
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kStereo).learnView->getController(), 33);
}

TEST_F(EditorThreadsTest, AMenuCommandOnTheAudioThreadAsksAtTheNextIdle)
{
    ASSERT_TRUE(openEditor());
    // "MidiForget" replayed by the host's audio thread: the effect leaves it
    // for the editor.
    std::thread audio([&] { editor().deferCommand(2.0f); });
    audio.join();
    EXPECT_EQ(controller.count(ControllerCall::menuCommand), 0) << "no question on the audio thread";

    idle();
    ASSERT_EQ(controller.count(ControllerCall::menuCommand), 1);
    // The count asserted above guarantees a match, so the iterator can be dereferenced without
    // comparing it with the end.
    const auto command = std::find_if(controller.calls.begin(), controller.calls.end(),
                                      [](const ControllerCall& c) { return c.kind == ControllerCall::menuCommand; });
    EXPECT_EQ(command->value, 2.0f);
    EXPECT_EQ(command->messageOwner, frame().backend().nativeWindow()) << "its question opens over the window";

    // One left waiting while the window closes is dropped.
    std::thread late([&] { editor().deferCommand(1.0f); });
    late.join();
    editor().close();
    ASSERT_TRUE(openEditor());
    idle();
    EXPECT_EQ(controller.count(ControllerCall::menuCommand), 1);
}

TEST_F(EditorThreadsTest, AnIdleWithNothingChangedPresentsNothing)
{
    ASSERT_TRUE(openEditor());
    // Lets any drawing left over from the opening finish before the record of presented areas is
    // cleared.
    idle();
    headlessScreen().forgetPresented();
    idle();
    idle();
    EXPECT_TRUE(headlessScreen().presented().empty());
    effectSets(kTimbre, 0.0f);
    effectSets(kTimbre, 1.0f);
    idle();
    // An empty list would let the loop below pass without checking anything. Slider 4's row starts
    // at 12 + 36 * 4 = 156.
    ASSERT_FALSE(headlessScreen().presented().empty());
    for (const CRect& area : headlessScreen().presented())
        EXPECT_FALSE(area.intersection({61, 156, 657, 186}).isEmpty()) << "only slider 4's row is drawn";
}

TEST_F(EditorThreadsTest, ReopeningUsesTheCachedBitmapsAgain)
{
    ASSERT_TRUE(openEditor());
    CBitmap* switchImages = control(kFix).getBackground();
    EXPECT_EQ(EditorTestPeer(editor()).getBitmapCache().slotsUsed(), 2);
    for (int round = 0; round < 3; ++round) {
        editor().close();
        ASSERT_TRUE(openEditor());
    }
    EXPECT_EQ(EditorTestPeer(editor()).getBitmapCache().slotsUsed(), 2);
    EXPECT_EQ(control(kGating).getBackground(), switchImages);
    // The cache keeps its reference while the window is closed, so the pointer taken before the
    // first close stays valid. Each close must give back the switches' two references, or the
    // count would grow with every round.
    EXPECT_EQ(switchImages->getNbReference(), 3) << "the cache's and the two switches'";
    EXPECT_TRUE(fakeSystem().messages.empty());
}

TEST(BitmapCache, ASeventeenthBitmapIsAnErrorAndGetsTheFirstSlotsBitmap)
{
    // This test has no fixture, so it clears the shared fake system itself, before it counts
    // messages and again at the end.
    fakeSystem().reset();
    BitmapCache cache;
    CBitmap* first = cache.lookup(180);
    EXPECT_EQ(first->getWidth(), 62);
    EXPECT_EQ(first->getTransparentColor(), (CColor{0, 255, 0}));
    EXPECT_EQ(cache.lookup(180), first);
    // Bitmap 180 holds one slot however often it is looked up, so these fifteen numbers bring the
    // cache to 16.
    for (int id = 1; id <= 15; ++id) EXPECT_NE(cache.lookup(id), first);
    EXPECT_EQ(cache.slotsUsed(), 16);
    EXPECT_TRUE(fakeSystem().messages.empty());

    // A number that finds no slot is not remembered, so the second lookup of 999 fails like the
    // first and adds its own message.
    for (int round = 0; round < 2; ++round) EXPECT_EQ(cache.lookup(999), first);
    ASSERT_EQ(fakeSystem().messages.size(), 2u) << "each time such a lookup happens";
    EXPECT_EQ(fakeSystem().messages[0].text, "Alocation Bitmap Error!");
    EXPECT_EQ(fakeSystem().messages[0].caption, "Error!");
    EXPECT_EQ(fakeSystem().messages[0].buttons, MessageButtons::ok);
    EXPECT_EQ(cache.lookup(7), cache.lookup(7)) << "cached numbers are still found";
    EXPECT_EQ(fakeSystem().messages.size(), 2u);
    fakeSystem().reset();
}

}  // namespace

TEST(ProgramEntries, AReaderNeverSeesAHalfWrittenText)
{
    // Two writers (a chunk load and a menu command, say) rewrite one entry
    // with texts of different lengths while the user-interface thread reads it.
    static ProgramEntries entries;
    // Each text repeats one letter at its own length, so a mixture of two texts, or one text cut
    // at another's length, equals none of the three.
    const std::string texts[] = {std::string(40, 'a'), std::string(7, 'b'), std::string(23, 'c')};
    // Written before the threads start, so that a first read ahead of both writers finds one of
    // the three texts and is not counted as torn.
    entries.write(5, texts[0].c_str());
    std::atomic<bool> stop{false};
    // The writers start at different texts and then cycle through all three. The stop flag carries
    // no other data, so relaxed order is enough for it.
    const auto writer = [&](int first) {
        for (int i = first; !stop.load(std::memory_order_relaxed); ++i) entries.write(5, texts[i % 3].c_str());
    };
    std::thread one(writer, 0), two(writer, 1);
    int torn = 0;
    char text[ProgramEntries::kTextSize];
    for (int i = 0; i < 200000; ++i) {
        entries.read(5, text);
        // Comparing with a std::string compares characters, not addresses. Torn reads are counted
        // and checked once after the loop, when the threads have been joined.
        torn += text != texts[0] && text != texts[1] && text != texts[2];
    }
    // Must come before the joins, since the writers loop until they see it.
    stop.store(true, std::memory_order_relaxed);
    one.join();
    two.join();
    EXPECT_EQ(torn, 0);

    entries.write(6, std::string(100, 'x').c_str());
    entries.read(6, text);
    // The terminator takes the last of the kTextSize characters, which leaves room for one x
    // fewer.
    EXPECT_EQ(std::string(text), std::string(ProgramEntries::kTextSize - 1, 'x')) << "cut to fit";
    // One past the last valid index: the write is dropped. The buffer still holds the x's of the
    // previous read, so the empty result shows that read clears it even for such an index.
    entries.write(kNumPrograms, "ignored");
    entries.read(kNumPrograms, text);
    EXPECT_STREQ(text, "");
}
