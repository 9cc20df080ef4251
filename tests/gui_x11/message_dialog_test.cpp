// The message dialog: its layout and answers with a scripted window, then
// the real one on the virtual display, answered through XTest from outside.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/keysym.h>

#include "platform/gui/message_dialog.h"
#include "platform/gui/popup_palette.h"
#include "platform/gui/text.h"
#include "platform/gui/x11/message_dialog_panel.h"
#include "x_test_client.h"
#include "tests/support/x_windows.h"

namespace {

// Tests the message dialog in three layers. A MessageDialogPanel on its own is checked for line
// breaks, button areas, key answers and drawn pixels. runMessageDialog is then fed steps from a
// ScriptedWindow, where a release is seen only through the polled pointer state. Last,
// showMessageDialog runs in a forked process while the test finds its window by title, compares
// its pixels and sends input; the answer returns as the exit status. A panel built here from the
// same text and buttons supplies the expected picture and the click positions, so equal input must
// give an equal layout.
const std::string kQuestion = "Reload from User-Default bank? (No = Loads Factory Bank)";

CPoint centreOf(const CRect& area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }

// A window that only plays a script: each pump delivers the next step's
// events, and the pointer reads what the step left. Running out of script
// throws, so a dialog that never answers fails instead of hanging.
class ScriptedWindow final : public WindowBackend {
public:
    // A step without deliver brings no event and changes only what pointer() reports. That is how
    // holding and releasing a button look to the dialog, since the scripts send events for presses
    // and keys alone.
    struct Step {
        std::function<void(BackendEvents&)> deliver;
        PointerState pointerAfter;
    };

    bool open(void*, int width, int height, const char* title) override
    {
        openedSize = {0, 0, width, height};
        openedTitle = title;
        return opens;
    }
    void close() override { ++closes; }
    // Keeps the complete picture and ignores the dirty area, so a test can compare the last
    // picture as a whole, whichever part the dialog said had changed.
    void present(const Framebuffer& pixels, const CRect&) override { shown = pixels; }
    void pumpEvents(BackendEvents& events) override
    {
        if (script.empty()) throw std::runtime_error("the dialog wants more input than the script has");
        Step step = std::move(script.front());
        script.pop_front();
        // Set before the events are delivered, so a handler that asks for the pointer during the
        // press already sees the button down.
        now = step.pointerAfter;
        if (step.deliver) step.deliver(events);
    }
    PointerState pointer() override { return now; }
    std::unique_ptr<PopupWindow> openPopup(const CRect&) override { return nullptr; }
    void wait(int) override {}

    bool opens = true;
    std::deque<Step> script;
    CRect openedSize;
    std::string openedTitle;
    int closes = 0;
    Framebuffer shown;
    PointerState now;
};

// Both halves are needed: the event starts the press, and the pointer state keeps the button down
// when the dialog polls after it.
ScriptedWindow::Step press(CPoint where, long buttons = kLButton)
{
    return {[=](BackendEvents& events) { events.mouseDown({where, buttons}); }, {where, buttons}};
}
ScriptedWindow::Step hold(CPoint where) { return {{}, {where, kLButton}}; }
ScriptedWindow::Step release(CPoint where) { return {{}, {where, 0}}; }
ScriptedWindow::Step key(int code) { return {[=](BackendEvents& events) { events.keyDown(code); }, {}}; }

TEST(MessageDialogPanel, LaysOutTheTextAndTheButtonsOfEachKind)
{
    const std::string longText(40, 'w');
    std::string manyWords;
    for (int i = 0; i < 60; ++i) manyWords += "word" + std::to_string(i) + ' ';
    // Drops the trailing space, which the lines joined with single spaces below would not have.
    manyWords.pop_back();
    struct Case {
        std::string text;
        MessageButtons buttons;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"Default Values Saved!", MessageButtons::ok, {"OK"}},
        {kQuestion, MessageButtons::yesNo, {"Yes", "No"}},
        {"first line\nsecond line", MessageButtons::ok, {"OK"}},
        {manyWords, MessageButtons::yesNo, {"Yes", "No"}},
        {"", MessageButtons::ok, {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MessageDialogPanel panel(c.text, c.buttons);
        std::vector<std::string> labels;
        int textBottom = 0;
        std::string words;
        for (const std::string& line : panel.lines()) {
            EXPECT_LE(textWidth(line) + 2 * 8, panel.width()) << line;  // inside, with a margin
            words += (words.empty() ? "" : " ") + line;
        }
        // A lower bound for where the text ends: it counts whole lines and no margin above them.
        // The buttons must begin strictly below it.
        textBottom = int(panel.lines().size()) * normalFont().lineHeight;
        // Texts with a line break are left out, since joining the lines puts a space where the
        // break was.
        if (c.text.find('\n') == std::string::npos) {
            EXPECT_EQ(words, c.text);  // wrapping loses no word
        }
        CRect previous;
        for (const MessageDialogButton& button : panel.buttons()) {
            labels.push_back(button.label);
            EXPECT_GE(button.area.left, 0);
            EXPECT_LE(button.area.right, panel.width());
            EXPECT_GT(button.area.top, textBottom);
            EXPECT_LE(button.area.bottom, panel.height());
            EXPECT_GE(button.area.left, previous.right);  // side by side, not overlapping
            EXPECT_LE(textWidth(button.label), button.area.width());
            // Each button is compared with the one before it, so buttons() has to list them from
            // left to right.
            previous = button.area;
        }
        EXPECT_EQ(labels, c.labels);
    }
    EXPECT_EQ(MessageDialogPanel("first line\nsecond line", MessageButtons::ok).lines(),
              (std::vector<std::string> {"first line", "second line"}));
    // Without this, a panel that grew as wide as its text would pass the checks above and never
    // wrap.
    EXPECT_GT(MessageDialogPanel(manyWords, MessageButtons::ok).lines().size(), 1u);
}

TEST(MessageDialogPanel, KeysAnswerLikeTheButtonsAndEscapeIsTheSafeAnswer)
{
    using Answer = std::optional<MessageAnswer>;
    struct Case {
        int key;
        Answer ok;
        Answer question;
    };
    // The letters are tried once in lower and once in upper case, and the panel with only OK
    // ignores both. An unknown key such as x gives no answer on either panel.
    const Case cases[] = {
        {13, MessageAnswer::ok, MessageAnswer::yes},
        {' ', MessageAnswer::ok, MessageAnswer::yes},
        {kEscapeKey, MessageAnswer::ok, MessageAnswer::no},
        {'y', std::nullopt, MessageAnswer::yes},
        {'N', std::nullopt, MessageAnswer::no},
        {'x', std::nullopt, std::nullopt},
    };
    const MessageDialogPanel ok("Ok", MessageButtons::ok);
    const MessageDialogPanel question("Sure?", MessageButtons::yesNo);
    // With No as the default, Enter and the space bar change their answer, while y, N, x and
    // Escape answer as in the plain question.
    const MessageDialogPanel overwrite("Overwrite?", MessageButtons::yesNoDefaultNo);
    for (const Case& c : cases) {
        EXPECT_EQ(ok.answerForKey(c.key), c.ok) << c.key;
        EXPECT_EQ(question.answerForKey(c.key), c.question) << c.key;
        const bool byDefault = c.key == 13 || c.key == ' ';
        EXPECT_EQ(overwrite.answerForKey(c.key), byDefault ? MessageAnswer::no : c.question) << c.key;
    }
}

TEST(MessageDialogPanel, DrawsTheTextAndMarksAPressedButton)
{
    const MessageDialogPanel panel("Forget Learned MidiCC?", MessageButtons::yesNo);
    Framebuffer plain(panel.width(), panel.height()), pressed(panel.width(), panel.height());
    panel.draw(plain);
    panel.draw(pressed, 1);
    const CRect no = panel.buttons()[1].area;
    const CRect yes = panel.buttons()[0].area;
    int inked = 0, changedInNo = 0, changedElsewhere = 0;
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            // Ink inside the buttons is left out, so their labels cannot make up for missing text.
            if (plain.pixel(x, y) == popup_palette::kText.pixel() && !yes.contains({x, y}) && !no.contains({x, y}))
                ++inked;
            if (plain.pixel(x, y) != pressed.pixel(x, y)) (no.contains({x, y}) ? changedInNo : changedElsewhere)++;
        }
    }
    EXPECT_GT(inked, 50);  // the text is there
    // More than half of the button's pixels must change, which asks for a different face and not
    // just a moved label.
    EXPECT_GT(changedInNo, no.width() * no.height() / 2);
    EXPECT_EQ(changedElsewhere, 0);
}

TEST(RunMessageDialog, AnswersWhenAButtonIsReleasedOnItOrAKeyChooses)
{
    const MessageDialogPanel panel(kQuestion, MessageButtons::yesNo);
    const CPoint yes = centreOf(panel.buttons()[0].area);
    const CPoint no = centreOf(panel.buttons()[1].area);
    struct Case {
        const char* name;
        std::vector<ScriptedWindow::Step> script;
        MessageAnswer expected;
    };
    // In each script only the last step may answer. Holding on Yes, letting go away from it, a
    // right click and a press beside the buttons must all leave the dialog waiting.
    const Case cases[] = {
        {"click on No", {press(no), release(no)}, MessageAnswer::no},
        {"held on Yes", {press(yes), hold(yes), hold(yes), release(yes)}, MessageAnswer::yes},
        {"dragged off Yes, then Escape", {press(yes), hold({0, 0}), release({0, 0}), key(kEscapeKey)}, MessageAnswer::no},
        {"right click on Yes, then n", {press(yes, kRButton), release(yes), key('n')}, MessageAnswer::no},
        {"press beside the buttons, then Enter", {press({2, 2}), release({2, 2}), key(13)}, MessageAnswer::yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWindow window;
        window.script.assign(c.script.begin(), c.script.end());
        window.script.push_front({});  // the first pump brings nothing
        EXPECT_EQ(runMessageDialog(window, panel, "Warning!"), c.expected);
        // An answer given too early leaves steps behind, and one given too late throws in
        // pumpEvents, so this pins the answer to the last step.
        EXPECT_TRUE(window.script.empty());
        EXPECT_EQ(window.openedTitle, "Warning!");
        EXPECT_EQ(window.openedSize, (CRect {0, 0, panel.width(), panel.height()}));
        EXPECT_EQ(window.closes, 1);
        Framebuffer expected(panel.width(), panel.height());
        panel.draw(expected);
        EXPECT_EQ(window.shown.data(), expected.data());  // the button is up again at the end
    }

    // The script is empty, so the dialog must give up right after open fails: a single pump would
    // throw.
    ScriptedWindow closed;
    closed.opens = false;
    EXPECT_EQ(runMessageDialog(closed, panel, "Warning!"), std::nullopt);
}

// The real dialog runs in a child process, so that the test can never hang
// on it: the child ends itself after a while, the parent kills it if needed.
class MessageDialogOnScreen : public ::testing::Test {
protected:
    struct Outcome {
        bool exited = false;
        int code = -1;
    };

    // Turns the answer into an exit status: 10 plus the enum value, or 3 when the dialog gave
    // none; codeOf must use the same offset. The child leaves through _exit, so it runs none of
    // the destructors or exit handlers it inherited from the test process.
    static pid_t showInChild(const std::string& text, const std::string& caption, MessageButtons buttons,
                             Window owner = 0)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            const MessageOwner scope(owner);
            const std::optional<MessageAnswer> answer = showMessageDialog(text, caption, buttons);
            ::_exit(answer ? 10 + int(*answer) : 3);
        }
        return child;
    }

    static Outcome waitFor(pid_t child)
    {
        // Polls 500 times, 10 ms apart, so about 5 seconds, well inside the child's alarm of 20.
        // After that the child is killed and reaped, so no stray dialog window remains for a later
        // test to find by title.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
            ::usleep(10000);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return {};
    }

    static int codeOf(MessageAnswer answer) { return 10 + int(answer); }

    XTestClient client;
};

TEST_F(MessageDialogOnScreen, ShowsThePanelInATitledWindowAndAnswersAClickOrAKey)
{
    ASSERT_NE(client.display(), nullptr);
    struct Case {
        const char* caption;
        const char* text;
        MessageButtons buttons;
        int button;          // index clicked, or -1 for the key
        unsigned long key;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {"Warning!", "Forget Learned MidiCC?", MessageButtons::yesNo, 1, 0, MessageAnswer::no},
        {"Warning!", "Save Current Presets as Factory?", MessageButtons::yesNo, 0, 0, MessageAnswer::yes},
        {"Warning!", "Reload Factory Presets?", MessageButtons::yesNo, -1, XK_Escape, MessageAnswer::no},
        {"Ok!", "Default Values Saved!", MessageButtons::ok, 0, 0, MessageAnswer::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const pid_t child = showInChild(c.text, c.caption, c.buttons);
        ASSERT_GT(child, 0);
        const Window dialog = findWindowTitled(client.display(), c.caption, 5000);
        if (!dialog) {
            waitFor(child);
            FAIL() << "no dialog window appeared";
        }
        const MessageDialogPanel panel(c.text, c.buttons);
        Framebuffer expected(panel.width(), panel.height());
        panel.draw(expected);
        // The first picture can come a moment after the window is mapped.
        std::vector<std::uint32_t> shown;
        // Rereads the window up to 100 times, 20 ms apart, about 2 seconds in all. shown starts
        // empty, so it is read at least once.
        for (int i = 0; i < 100 && shown != expected.data(); ++i, ::usleep(20000))
            shown = client.pixels(dialog, expected.bounds());
        EXPECT_EQ(shown, expected.data());

        // The panel's areas are relative to the window, while the synthetic input takes root
        // coordinates, so the window's place is added.
        const CPoint origin = client.rootPosition(dialog);
        if (c.button >= 0) {
            const CPoint centre = centreOf(panel.buttons()[std::size_t(c.button)].area);
            client.click({origin.x + centre.x, origin.y + centre.y}, Button1);
        } else {
            client.moveTo({origin.x + 5, origin.y + 5});
            client.tap(c.key);
        }
        const Outcome outcome = waitFor(child);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, codeOf(c.expected));
    }
}

TEST_F(MessageDialogOnScreen, OpensCentredOverItsOwnerAndTransientForTheHostsWindow)
{
    ASSERT_NE(client.display(), nullptr);
    Display* display = client.display();
    // The host's window, and in it the editor's window at 40,30.
    const Window host = client.createWindow({200, 150, 200 + 760, 150 + 480});
    XSetWindowAttributes attributes {};
    const Window editor = XCreateWindow(display, host, 40, 30, 675, 399, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, 0, &attributes);
    XMapWindow(display, editor);
    // The child looks up the editor over another connection, so the windows must have reached the
    // server first.
    client.sync();

    const MessageDialogPanel panel("Save Current Presets as Factory?", MessageButtons::yesNoDefaultNo);
    const pid_t child = showInChild("Save Current Presets as Factory?", "Warning!", MessageButtons::yesNoDefaultNo,
                                    editor);
    ASSERT_GT(child, 0);
    const Window dialog = findWindowTitled(display, "Warning!", 5000);
    ASSERT_NE(dialog, 0u);
    const CPoint at = client.rootPosition(dialog);
    // The owner's root position plus half the free space. A panel 275 wide would start at 240 +
    // (675 - 275) / 2 = 440.
    EXPECT_EQ(at.x, 200 + 40 + (675 - panel.width()) / 2);
    EXPECT_EQ(at.y, 150 + 30 + (399 - panel.height()) / 2);
    Window holder = 0;
    EXPECT_TRUE(XGetTransientForHint(display, dialog, &holder));
    // The dialog was given the editor's window, but the hint names the top-level window holding
    // it, which is what a window manager deals with.
    EXPECT_EQ(holder, host);

    client.moveTo({at.x + 5, at.y + 5});
    client.tap(XK_Return);
    const Outcome outcome = waitFor(child);
    EXPECT_EQ(outcome.code, codeOf(MessageAnswer::no)) << "Enter means No";
    client.destroyWindow(host);
}

TEST(MessageDialog, IsNothingWithoutADisplay)
{
    // Copied, because the text getenv points to may not survive the change of the variable.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    EXPECT_EQ(showMessageDialog("Can't load bank, wrong file size!", "Error!", MessageButtons::ok), std::nullopt);
    ::setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
