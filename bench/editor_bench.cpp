// What the editor's window costs, on the headless back-end (the drawing is
// the same on every platform; only presenting differs), beside an effect in
// this process as every edge holds one: opening to the first
// picture presented and a full redraw (at the normal size and at twice the
// size), an idle with nothing changed (which must draw nothing), and whether
// 1000 open and close cycles leave memory behind.
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include <memory>

#include "bench/median_time.h"
#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"

namespace {

// An effect with its editor, as an edge holds them (no host to tell).
struct EditedEffect {
    EditedEffect() { effect.setEditorListener(editor.get()); }
    ~EditedEffect() { effect.setEditorListener(nullptr); }
    EditedEffect(const EditedEffect&) = delete;
    EditedEffect& operator=(const EditedEffect&) = delete;

    Effect effect{nullptr};
    InProcessController controller{effect, nullptr};
    std::unique_ptr<EffectEditor> editor = makeEffectEditor(controller);
};

std::size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: a few rounds of each, to show that the program runs.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int runs = smoke ? 3 : 200;
    const int cycles = smoke ? 20 : 1000;

    int window = 0;
    HeadlessScreen& screen = headlessScreen();

    // Open to the first picture (the window, its views, and the first idle
    // that draws and presents the whole window), then a full redraw; left
    // open.
    const auto openAndRedraw = [&](EffectEditor& editor, const char* size) {
        const double open = medianMilliseconds(runs, [&](int) {
            editor.open(&window);
            editor.idle();
            editor.close();
        });
        editor.open(&window);
        editor.idle();
        const double redraw = medianMilliseconds(runs, [&](int) {
            editor.getFrame()->setDirty(true);
            editor.idle();
        });
        std::printf("%s open to first picture %8.3f ms (at most 30)\n", size, open);
        std::printf("%s full redraw           %8.3f ms (at most 2)\n", size, redraw);
    };

    // Twice the size first: an editor chooses its size when it is made.
    screen.desktopScale = 2;
    {
        EditedEffect large;
        openAndRedraw(*large.editor, "2x");
        large.editor->close();
    }
    screen.desktopScale = 1;

    EditedEffect edited;
    Effect& effect = edited.effect;
    EffectEditor& editor = *edited.editor;
    openAndRedraw(editor, "1x");

    screen.forgetPresented();
    const double quiet = medianMilliseconds(runs, [&](int) { editor.idle(); });
    const bool drewNothing = screen.presented().empty();
    std::printf("idle, nothing changed   %8.3f ms, %s\n", quiet, drewNothing ? "nothing presented" : "PRESENTED");

    effect.setParameter(kMix, 0.0f);
    effect.setParameter(kMix, 1.0f);
    screen.forgetPresented();
    const double oneSlider = medianMilliseconds(1, [&](int) { editor.idle(); });
    std::printf("idle after one slider   %8.3f ms, %zu area(s) presented\n", oneSlider, screen.presented().size());
    editor.close();

    // Open and close cycles: the first ones fill the bitmap cache and the
    // allocator's pools; the heap in use must not grow after that. (The
    // headless screen's record of presented areas is emptied each time.)
    const auto cycle = [&] {
        editor.open(&window);
        editor.idle();
        editor.close();
        screen.forgetPresented();
    };
    for (int i = 0; i < 10; ++i) cycle();
    const std::size_t before = heapInUse();
    for (int i = 0; i < cycles; ++i) cycle();
    const std::size_t after = heapInUse();
    const long growth = long(after) - long(before);
    std::printf("%d open/close cycles    heap in use %zu -> %zu bytes (%+ld), windows left open %d\n", cycles,
                before, after, growth, screen.openWindows());

    const bool ok = drewNothing && growth <= 0 && screen.openWindows() == 0;
    return ok ? 0 : 1;
}
