/*
 * Opens an editor on the headless screen and checks its deferred updates and the way it passes
 * host wheel steps to its frame. Calling open() builds the frame, idle() runs a posted update, and
 * close() takes the frame and its window away again. There is no fixture, so each test resets the
 * shared screen first.
 */
#include "platform/gui/controls.h"
#include "platform/gui/gui_editor.h"
#include "gui_fixture.h"

namespace {

class CountingEditor final : public AEffGUIEditor {
public:
    CountingEditor() : AEffGUIEditor(nullptr) {}
    bool open(void* window) override
    {
        AEffGUIEditor::open(window);
        frame = new CFrame({0, 0, 100, 50}, window, this);
        return true;
    }
    void update() override { ++updates; }
    int updates = 0;
};

TEST(GuiEditor, UpdateRunsOnceAtTheIdleAfterAPostedUpdate)
{
    headlessScreen().reset();
    CountingEditor editor;
    int window = 0;
    editor.open(&window);  // posts one itself
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    editor.postUpdate();
    editor.postUpdate();
    // Two posts before one idle merge into one update, so the count goes from 1 to 2, not 3.
    editor.idle();
    EXPECT_EQ(editor.updates, 2);
    EXPECT_EQ(headlessScreen().lastParent(), &window);
    editor.close();
    EXPECT_EQ(editor.getFrame(), nullptr);
    EXPECT_EQ(headlessScreen().openWindows(), 0);
}

TEST(GuiEditor, HostWheelStepsReachTheViewUnderThePointer)
{
    headlessScreen().reset();
    CountingEditor editor;
    EXPECT_FALSE(editor.onWheel(1.0f));  // closed
    int window = 0;
    editor.open(&window);
    RecordingListener listener;
    auto* control = new COnOffButton({10, 10, 20, 20}, &listener, 3, nullptr);
    control->setValue(0.5f);
    editor.getFrame()->addView(control);

    headlessScreen().setPointer({15, 15}, kShift);
    EXPECT_TRUE(editor.onWheel(1.0f));
    EXPECT_FLOAT_EQ(control->getValue(), 0.51f);
    // Inside the frame but beside the control, so the step finds no taker.
    headlessScreen().setPointer({80, 40});
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_EQ(listener.changes.size(), 1u);

    EXPECT_TRUE(editor.setKnobMode(2));
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), 2);
    editor.close();
}

}  // namespace
