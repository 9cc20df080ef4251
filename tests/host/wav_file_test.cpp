// WAV files written in pieces and read back, in both sample formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"
#include "tests/support/temp_folder.h"

using namespace vsthost;

namespace {

TEST(WavFile, RoundTripsBothFormatsWrittenInPieces)
{
    TempFolder folder;
    const std::vector<float> left = {0.0f, 0.5f, -0.25f, 1.5f, -1.0f, 0.125f};
    const std::vector<float> right = {1.0f / 3.0f, -0.75f, 0.0f, -2.0f, 0.999f, 1e-6f};
    for (const SampleFormat format : {SampleFormat::float32, SampleFormat::pcm24}) {
        const std::string path = folder.file(format == SampleFormat::float32 ? "float.wav" : "pcm24.wav");
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, 48000.0, 2, format, error)) << error;
        const float* first[] = {left.data(), right.data()};
        const float* rest[] = {left.data() + 2, right.data() + 2};
        ASSERT_TRUE(writer.write(first, 2, error)) << error;
        ASSERT_TRUE(writer.write(rest, 4, error)) << error;
        ASSERT_TRUE(writer.close(error)) << error;

        AudioData audio;
        ASSERT_TRUE(readAudioFile(path, audio, error)) << error;
        EXPECT_EQ(audio.sampleRate, 48000.0);
        ASSERT_EQ(audio.channels.size(), 2u);
        ASSERT_EQ(audio.frames(), 6);
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (format == SampleFormat::float32) {
                EXPECT_EQ(audio.channels[0][i], left[i]) << i;
                EXPECT_EQ(audio.channels[1][i], right[i]) << i;
            } else {
                // 24 bits, and values beyond full scale clipped rather than wrapped.
                const auto clip = [](float v) { return std::clamp(v, -1.0f, 1.0f); };
                EXPECT_NEAR(audio.channels[0][i], clip(left[i]), 2.0 / (1 << 23)) << i;
                EXPECT_NEAR(audio.channels[1][i], clip(right[i]), 2.0 / (1 << 23)) << i;
            }
        }
    }
}

TEST(WavFile, ReportsFilesThatCannotBeOpened)
{
    TempFolder folder;
    AudioData audio;
    std::string error;
    EXPECT_FALSE(readAudioFile(folder.file("absent.wav"), audio, error));
    EXPECT_NE(error.find("absent.wav"), std::string::npos);
    WavWriter writer;
    EXPECT_FALSE(writer.open(folder.file("no/such/folder/out.wav"), 44100.0, 2, SampleFormat::float32, error));
}

}  // namespace
