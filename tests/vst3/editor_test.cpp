// The editor as a Linux VST 3 host shows it, on the test's private display:
// the plug view in the host's window, driven by nothing but the host's run
// loop, drawing the VST 2 editor's pixels (normal and double size), opened
// and closed a hundred times, and removed by the host inside the very
// callbacks its own drag makes.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include "host/lib/rgb_image.h"
#include "host/lib/screen_capture.h"
#include "host/lib/synthetic_input.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_folder.h"
#include "host/lib/vst3_host_objects.h"
#include "host/lib/vst3_run_loop.h"
#include "tests/support/vst3_hosting.h"

namespace {

using namespace vst3;

class Vst3EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        plugin = vst3test::running(VST3_BUNDLE, 44100.0, 512, error);
        ASSERT_TRUE(plugin) << error;
        frame.resize = [this](int width, int height) {
            resizes.push_back({width, height});
            return true;
        };
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (parent) XDestroyWindow(display, parent);
        if (display) XCloseDisplay(display);
    }

    // The host's window for the view, mapped, of the view's size.
    Window hostWindow(int width, int height)
    {
        if (parent) XDestroyWindow(display, parent);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), 0,
                                     0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        return parent;
    }

    // The host's main loop for a while: the run loop's timers and descriptors.
    void run(int milliseconds)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            loop.runOnce(int(std::max<decltype(left)>(left, 0)));
        } while (Clock::now() < end);
    }

    // A view attached to a fresh host window, or null.
    IPlugView* openView(double scale = 0.0)
    {
        IPlugView* view = plugin->editController()->createView(kEditor);
        if (!view) return nullptr;
        view->setFrame(&frame);
        if (scale > 0.0) {
            auto* scaling = vsthost::queryInterfaceOf<IPlugViewContentScaleSupport>(view);
            if (!scaling) return nullptr;
            scaling->setContentScaleFactor(float(scale));
            scaling->release();
        }
        ViewRect size{};
        if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue ||
            view->getSize(&size) != kResultOk)
            return nullptr;
        const Window window = hostWindow(size.right - size.left, size.bottom - size.top);
        if (view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID) != kResultOk) return nullptr;
        return view;
    }

    static void closeView(IPlugView* view)
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }

    vsthost::RgbImage shown()
    {
        vsthost::RgbImage image;
        std::string error;
        XSync(display, False);
        EXPECT_TRUE(vsthost::captureArea(display, vsthost::editorLayout(display, parent).window, image, error)) << error;
        return image;
    }

    struct Size {
        int width, height;
    };

    std::unique_ptr<vsthost::Vst3Plugin> plugin;
    vsthost::RunLoop loop;
    vsthost::PlugFrame frame{loop};
    std::vector<Size> resizes;  // what the view asked its frame for
    Display* display = nullptr;
    Window parent = 0;
};

// The VST 2 editor's picture, as the host tool shows a fresh instance.
Picture vst2Picture(const TempFolder& folder, int scale)
{
    const std::string reference = folder.file("vst2-" + std::to_string(scale) + ".png");
    const std::string command = "VEXMORA_SCALE=" + std::to_string(scale) + " " + HOST_TOOL + " edit --shot " +
                                reference + " " + VST2_MODULE + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readPng(reference);
}

int differingPixels(const vsthost::RgbImage& image, const Picture& picture)
{
    if (image.width != picture.width || image.height != picture.height) return -1;
    int differing = 0;
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
        if (image.pixels[i] != picture.rgb[i] || image.pixels[i + 1] != picture.rgb[i + 1] ||
            image.pixels[i + 2] != picture.rgb[i + 2])
            ++differing;
    return differing;
}

TEST_F(Vst3EditorTest, DrawsTheVst2EditorsPixelsAtTheNormalAndTheDoubleSize)
{
    const TempFolder folder;
    for (const int scale : {1, 2}) {
        IPlugView* view = openView(scale);
        ASSERT_NE(view, nullptr) << "scale " << scale;
        ViewRect size{};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right, 675 * scale);
        EXPECT_EQ(size.bottom, 399 * scale);
        EXPECT_EQ(view->canResize(), kResultFalse);
        EXPECT_EQ(loop.timerCount(), 1u);
        EXPECT_EQ(loop.handlerCount(), 1u) << "the X connection's descriptor is watched";
        run(300);
        const vsthost::RgbImage image = shown();
        const Picture vst2 = vst2Picture(folder, scale);
        ASSERT_EQ(vst2.width, 675 * scale);
        EXPECT_EQ(differingPixels(image, vst2), 0) << "pixels differing from the VST 2 editor's at scale " << scale;
        closeView(view);
        EXPECT_EQ(loop.timerCount(), 0u);
        EXPECT_EQ(loop.handlerCount(), 0u);
    }
}

TEST_F(Vst3EditorTest, TheHostsScaleChangesTheSizeOfAnOpenView)
{
    IPlugView* view = openView(1.0);
    ASSERT_NE(view, nullptr);
    auto* scaling = vsthost::queryInterfaceOf<IPlugViewContentScaleSupport>(view);
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].width, 1350);
    EXPECT_EQ(resizes[0].height, 798);
    EXPECT_EQ(loop.timerCount(), 1u);
    scaling->release();
    closeView(view);
}

TEST_F(Vst3EditorTest, OpensAndClosesAHundredTimesAndStillDraws)
{
    for (int round = 0; round < 100; ++round) {
        IPlugView* view = openView();
        ASSERT_NE(view, nullptr) << "round " << round;
        run(round % 10 == 0 ? 30 : 0);
        closeView(view);
        ASSERT_EQ(loop.timerCount(), 0u);
        ASSERT_EQ(loop.handlerCount(), 0u);
    }
    IPlugView* view = openView();
    ASSERT_NE(view, nullptr);
    run(300);
    // The picture before the host tool's window covers ours.
    const vsthost::RgbImage image = shown();
    const TempFolder folder;
    EXPECT_EQ(differingPixels(image, vst2Picture(folder, 1)), 0);
    closeView(view);
}

// A host that closes the editor as a gesture starts or a value arrives.
class ClosingHandler final : public IComponentHandler {
public:
    tresult VST3_API queryInterface(const TUID iid, void** object) override
    {
        if (!sameUid(iid, IComponentHandler::iid) && !sameUid(iid, FUnknown::iid)) return kNoInterface;
        *object = this;
        return kResultOk;
    }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    tresult VST3_API beginEdit(ParamID) override { return closeOn == 0 ? close() : kResultOk; }
    tresult VST3_API performEdit(ParamID, ParamValue) override { return closeOn == 1 ? close() : kResultOk; }
    tresult VST3_API endEdit(ParamID) override { return closeOn == 2 ? close() : kResultOk; }
    tresult VST3_API restartComponent(int32) override { return kResultOk; }

    // As a host closes an editor: removed, no frame, its last reference.
    tresult close()
    {
        if (IPlugView* closing = std::exchange(view, nullptr)) {
            closing->removed();
            closing->setFrame(nullptr);
            closing->release();
        }
        ++closed;
        return kResultOk;
    }

    int closeOn = 0;
    IPlugView* view = nullptr;
    int closed = 0;
};

TEST_F(Vst3EditorTest, AHostThatRemovesTheViewInsideTheEditorsCallbacksFindsItWhole)
{
    std::string error;
    const std::unique_ptr<vsthost::SyntheticInput> input = vsthost::SyntheticInput::open(error);
    ASSERT_TRUE(input) << error;
    // The plug-in holds the handler of the round before until it is given the
    // next one, and the last one until it goes.
    ClosingHandler handlers[3];
    for (const int closeOn : {0, 1, 2}) {
        ClosingHandler& handler = handlers[closeOn];
        handler.closeOn = closeOn;
        plugin->editController()->setComponentHandler(&handler);
        IPlugView* view = openView(1.0);
        ASSERT_NE(view, nullptr);
        run(100);
        handler.view = view;
        const Window window = parent;
        input->moveTo(window, 207, 27);  // Tuning's handle
        run(50);
        input->button(1, true);
        run(50);
        input->moveTo(window, 300, 27);
        run(50);
        input->button(1, false);
        run(200);
        EXPECT_GE(handler.closed, 1) << "the drag reached the host (closing on call " << closeOn << ")";
        if (handler.view) closeView(std::exchange(handler.view, nullptr));
        EXPECT_EQ(loop.timerCount(), 0u);
    }
    plugin.reset();
}

}  // namespace
