// What the editor's input costs a host on X11 (run under a display): the
// longest effEditIdle while a slider is dragged for two seconds and while a
// menu stays open for two, and the host process's processor time during a
// drag held still. The host idles the editor about 60 times a second, as
// hosts do; the pointer moves on a thread of its own through the X server's
// test extension.
// Usage: vexmora_bench_editor_input MODULE [--smoke]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "host/lib/editor_window.h"
#include "bench/bench_module.h"
#include "host/lib/synthetic_input.h"

using namespace vsthost;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kIdlePeriod = std::chrono::milliseconds(16);

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Idles the editor at the host's pace while gesture runs on its own thread;
// answers the longest idle in milliseconds.
template <typename Gesture>
double longestIdleDuring(EditorWindow& window, Gesture&& gesture)
{
    std::atomic<bool> done{false};
    std::thread input([&] {
        gesture();
        done.store(true);
    });
    double longest = 0.0;
    auto next = Clock::now();
    while (!done.load()) {
        const auto start = Clock::now();
        window.idle();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        next = std::max(next + kIdlePeriod, Clock::now());
        std::this_thread::sleep_until(next);
    }
    input.join();
    return longest;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: vexmora_bench_editor_input MODULE [--smoke]\n", stderr);
        return 2;
    }
    const bool smoke = argc > 2 && std::strcmp(argv[2], "--smoke") == 0;
    const auto gestureLength = std::chrono::milliseconds(smoke ? 200 : 2000);
    PluginHost host;
    PluginInstance* instance = startModule(host, argv[1]);
    if (!instance) return 1;
    std::string error;
    auto input = SyntheticInput::open(error);
    auto window = input ? EditorWindow::open(*instance, "bench", error) : nullptr;
    if (!window) {
        std::fprintf(stderr, "no editor: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 10; ++i) window->idle();
    const Window target = window->window();
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

    // The Mix slider's row, dragged back and forth.
    const int row = 135;
    const double drag = longestIdleDuring(*window, [&] {
        input->moveTo(target, 100, row);
        input->button(1, true);
        const auto end = Clock::now() + gestureLength;
        for (int i = 0; Clock::now() < end; ++i) {
            input->moveTo(target, 100 + (i * 7) % 500, row);
            pause(5);
        }
        input->button(1, false);
        pause(50);
    });
    std::printf("longest idle, 2 s drag      %8.3f ms (at most 5)\n", drag);

    // The command menu open, the pointer wandering over its entries.
    const double menu = longestIdleDuring(*window, [&] {
        input->moveTo(target, 25, 10);
        input->button(1, true);
        input->button(1, false);
        const auto end = Clock::now() + gestureLength;
        for (int i = 0; Clock::now() < end; ++i) {
            input->moveTo(target, 60, 30 + (i * 3) % 90);
            pause(5);
        }
        input->key(0xff1b, true);  // Escape
        input->key(0xff1b, false);
        pause(50);
    });
    std::printf("longest idle, menu open     %8.3f ms (at most 5)\n", menu);

    // A drag held still: the host idles on, the button stays down.
    const double before = processorSeconds();
    const auto start = Clock::now();
    longestIdleDuring(*window, [&] {
        input->moveTo(target, 300, row);
        input->button(1, true);
        std::this_thread::sleep_for(gestureLength);
        input->button(1, false);
        pause(50);
    });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("host processor, held drag   %8.2f %% of a core (at most 5)\n",
                100.0 * (processorSeconds() - before) / wall);

    window.reset();
    instance->setMainsOn(false);
    host.unload(instance);
    return 0;
}
