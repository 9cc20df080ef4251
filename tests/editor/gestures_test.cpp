// Every change the user makes reaches the effect inside a gesture on its own
// index (begin-edit before, end-edit after), for the host, so that a host recording in
// touch mode takes it: drags, switch clicks, wheel steps and Control-clicks.
#include <map>
#include <string>

#include "editor_fixture.h"

namespace {

class GesturesTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
        controller.forgetCalls();
    }

    // What went wrong in the editor's calls since the last look: a parameter
    // change outside a gesture on its index, a gesture begun twice or ended
    // unbegun or left open; "" when all is well. changes counts the
    // parameter changes seen.
    std::string gestureFaults(int& changes)
    {
        std::string faults;
        std::map<std::int32_t, bool> open;
        changes = 0;
        for (const ControllerCall& call : controller.calls) {
            const std::string index = std::to_string(call.index);
            if (call.kind == ControllerCall::beginEdit) {
                if (open[call.index]) faults += "begun twice " + index + "; ";
                open[call.index] = true;
            } else if (call.kind == ControllerCall::endEdit) {
                if (!open[call.index]) faults += "ended unbegun " + index + "; ";
                open[call.index] = false;
            } else if (call.kind == ControllerCall::automate && call.index < kNumParameters) {
                ++changes;
                if (!open[call.index]) faults += "outside a gesture " + index + "; ";
            }
        }
        for (const auto& [index, isOpen] : open)
            if (isOpen) faults += "left open " + std::to_string(index) + "; ";
        controller.forgetCalls();
        return faults;
    }
};

TEST_F(GesturesTest, EveryKindOfChangeLiesInsideAGestureOnItsIndex)
{
    const CPoint onMix{200, 135}, onFix{19, 65};
    const struct {
        const char* kind;
        void (*script)(CPoint mix, CPoint fix);
    } cases[] = {
        {"drag", [](CPoint mix, CPoint) { headlessScreen().drag(mix, {mix.x + 200, mix.y}); }},
        {"switch click", [](CPoint, CPoint fix) { clickAndHold(fix); }},
        {"quick switch click", [](CPoint, CPoint fix) { headlessScreen().tap(fix); }},
        {"Control-click", [](CPoint mix, CPoint) { clickAndHold({mix.x + 300, mix.y}, kLButton | kControl); }},
        {"wheel steps", [](CPoint mix, CPoint fix) {
             headlessScreen().wheel(mix, 1.0f);
             headlessScreen().wheel(mix, -2.0f, kShift);
             headlessScreen().wheel(fix, 1.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.script(onMix, onFix);
        play();
        int changes = 0;
        EXPECT_EQ(gestureFaults(changes), "");
        EXPECT_GT(changes, 0);
    }

    // The host's own wheel forwarding.
    headlessScreen().setPointer(onMix);
    EXPECT_TRUE(editor().onWheel(1.0f));
    int changes = 0;
    EXPECT_EQ(gestureFaults(changes), "");
    EXPECT_EQ(changes, 1);
}

}  // namespace
