/*
 * Gives each test its own editor over the fake controller and drives it as a host would, with an
 * open, idles and parameter news. All tests share the global fake system and headless screen, so
 * both are reset before an editor is made and again once it is destroyed. News from effectSets is
 * not shown at once: the caller must run an idle afterwards.
 */
#include "editor_fixture.h"

#include "editor/editor_creation.h"
#include "editor/panel_text.h"
#include "tests/support/editor_test_peer.h"

std::string programText(int index) { return std::to_string(index + 1) + " Program " + std::to_string(index + 1); }

void EditorTest::SetUp()
{
    fakeSystem().reset();
    headlessScreen().reset();
    remakeEditor();
}

void EditorTest::TearDown()
{
    view.reset();
    headlessScreen().reset();
    fakeSystem().reset();
}

void EditorTest::remakeEditor()
{
    view.reset();
    view = makeEffectEditor(controller);
    ASSERT_NE(view, nullptr);
    // What the effect tells an editor that starts listening.
    for (int i = 0; i < kNumPrograms; ++i) view->setProgramEntry(i, programText(i).c_str());
    view->showCurrentProgram();
}

bool EditorTest::openEditor()
{
    const bool opened = editor().open(&hostWindow);
    idle();
    return opened;
}

void EditorTest::play()
{
    playScript([this] { idle(); });
    idle();  // news that the last step left is applied and drawn
}

void EditorTest::effectSets(int index, float value)
{
    controller.values[std::size_t(index)] = value;
    editor().setParameter(index, value);
}

CControl& EditorTest::control(int index) const { return *EditorTestPeer(editor()).controlRecord(index).control; }

int EditorTest::hiddenPixels(std::string_view text, const CRect& box, TextAlign align, const GlyphFace& face) const
{
    const Framebuffer& window = headlessScreen().window();
    // Drawn on a buffer of the window's size, so both share coordinates. Only pure white counts
    // below, because partly covered edge pixels take a mixed colour.
    Framebuffer alone(window.width(), window.height());
    drawTextInBox(alone, alone.bounds(), box, text, {255, 255, 255}, align, face);
    int hidden = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixel(x, y) == 0xffffffu) hidden += window.pixel(x, y) != kPanelText.pixel();
    return hidden;
}
