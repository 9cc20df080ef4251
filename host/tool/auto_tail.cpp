/*
 * Decides after each rendered block whether the sound left over from the input has died away. Two
 * tests run side by side and keep their counts from block to block: a run of quiet frames, and
 * windows of energy compared with a reference instance fed silence. Both start at the first frame
 * after the input, but the reference runs from the very first block so that its state keeps pace.
 * ended must therefore be called once for each block, in order; reason then puts the outcome into
 * words.
 */
#include "host/tool/auto_tail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vsthost::tool {

namespace {

constexpr double kQuietLevel = 3.1622776601683795e-5;  // -90 dBFS
constexpr double kQuietSeconds = 1.0;
constexpr double kWindowSeconds = 0.5;
constexpr int kFallenWindowsNeeded = 2;
// 10^(1/10), as energies are compared; the same 1 dB between amplitudes would be 10^(1/20).
constexpr double kFallBackMargin = 1.2589254117941673;  // 1 dB, in energy

// The block's samples from `from` on, summed as energy, over every output.
double energyOf(BlockRunner& runner, VstInt32 from, VstInt32 to)
{
    double energy = 0.0;
    for (VstInt32 c = 0; c < runner.outputCount(); ++c)
        for (VstInt32 i = from; i < to; ++i) {
            const double sample = runner.output(c)[i];
            // What is not a number counts as loud: a tail of NaN never rings out.
            energy += std::isfinite(sample) ? sample * sample : 1.0;
        }
    return energy;
}

std::string decibels(double rms)
{
    // The logarithm of 0 has no finite value. An rms of 0.1 gives "-20.0".
    if (rms <= 0.0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(rms));
    return text;
}

}  // namespace

AutoTail::AutoTail(std::unique_ptr<HostedPlugin> referencePlugin, VstInt32 maxFrames, BlockOptions options,
                   std::vector<TimedMidiEvent> events, double rate, std::int64_t inputFrames)
    : reference(std::move(referencePlugin)), referenceEvents(std::move(events)), rate(rate), inputFrames(inputFrames),
      quietNeeded(std::max<std::int64_t>(1, std::llround(kQuietSeconds * rate))),
      windowFrames(std::max<std::int64_t>(1, std::llround(kWindowSeconds * rate)))
{
    // Tests the member, because the parameter has been moved from and is null by now.
    if (reference) referenceRunner = std::make_unique<BlockRunner>(*reference, maxFrames, options);
}

AutoTail::~AutoTail()
{
    if (reference) reference->setActive(false);
}

std::int64_t AutoTail::lastFrame(std::optional<std::int64_t> reportedTail, double rate, std::int64_t inputFrames)
{
    const std::int64_t limit = std::llround(kAutoTailLimitSeconds * rate);
    // At 48000 Hz the limit is 2880000 frames: a report of 5000000 is cut to that, a negative one
    // counts as 0, and none at all gives the full limit.
    return inputFrames + std::clamp<std::int64_t>(reportedTail.value_or(limit), 0, limit);
}

bool AutoTail::ended(BlockRunner& runner, std::int64_t blockStart, VstInt32 count)
{
    // The reference hears silence and the render's events, block for block.
    if (referenceRunner) {
        for (VstInt32 c = 0; c < referenceRunner->inputCount(); ++c)
            std::fill_n(referenceRunner->input(c), count, 0.0f);
        referenceRunner->run(count, referenceEvents.nextBlock(blockStart, count));
    }
    if (blockStart + count <= inputFrames) return false;
    // The block may straddle the input's end: with 1000 input frames, a block of 512 starting at
    // 768 is judged from its frame 232 on.
    const auto from = static_cast<VstInt32>(std::max<std::int64_t>(0, inputFrames - blockStart));

    // A quiet second, sample by sample.
    for (VstInt32 i = from; i < count; ++i) {
        bool loud = false;
        // Written as a negated comparison so that NaN, which compares false with everything,
        // counts as loud.
        for (VstInt32 c = 0; c < runner.outputCount() && !loud; ++c)
            loud = !(std::fabs(runner.output(c)[i]) < kQuietLevel);
        // One loud sample on any output starts the count again.
        quietFrames = loud ? 0 : quietFrames + 1;
        if (quietFrames >= quietNeeded) {
            end = End::quiet;
            return true;
        }
    }
    if (!referenceRunner) return false;

    // Half-second windows from the tail's start, the output's against the reference's.
    for (VstInt32 at = from; at < count;) {
        // Windows ignore block borders: at 48000 Hz a window holds 24000 frames, so after 46 full
        // blocks of 512 the next gives it 448 and the remaining 64 open the following window.
        const auto take = static_cast<VstInt32>(std::min<std::int64_t>(count - at, windowFrames - windowFilled));
        windowEnergy += energyOf(runner, at, at + take);
        referenceWindowEnergy += energyOf(*referenceRunner, at, at + take);
        windowFilled += take;
        at += take;
        if (windowFilled < windowFrames) continue;
        // Both sums cover the same frames, so energies can be compared without taking roots. Two
        // silent windows, 0 against 0, count as fallen.
        const bool fallen = windowEnergy <= referenceWindowEnergy * kFallBackMargin;
        fallenWindows = fallen ? fallenWindows + 1 : 0;
        // At least 1, so that a plug-in without outputs does not divide by zero.
        const double channels = std::max<VstInt32>(1, runner.outputCount());
        fallenLevel = std::sqrt(referenceWindowEnergy / (double(windowFrames) * channels));
        windowFilled = 0;
        windowEnergy = referenceWindowEnergy = 0.0;
        if (fallenWindows >= kFallenWindowsNeeded) {
            end = End::fellBack;
            return true;
        }
    }
    return false;
}

std::string AutoTail::reason(std::optional<std::int64_t> reportedTail, std::int64_t tailFrames) const
{
    switch (end) {
    case End::quiet: return "a second below -90 dBFS";
    case End::fellBack:
        return "the output fell back to what the plug-in makes from silence (" + decibels(fallenLevel) + " dBFS RMS)";
    case End::none: break;
    }
    // Neither test ended the tail, so a bound did. The reported tail is named only if it was
    // reached; one longer than the limit falls through to the text below.
    if (reportedTail && tailFrames >= *reportedTail)
        return "the tail the plug-in reports (" + std::to_string(*reportedTail) + " frames)";
    std::string limit = "the limit of ";
    limit += std::to_string(int(kAutoTailLimitSeconds));
    limit += " seconds, still above -90 dBFS and above what the plug-in makes from silence";
    return limit;
}

}  // namespace vsthost::tool
