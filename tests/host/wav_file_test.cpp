// Sound files written in pieces and read back, in every type and format the
// tool writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"
#include "host/lib/wav_reader.h"
#include "tests/support/temp_folder.h"

using namespace vsthost;

namespace {

// One row of the table that three of the tests walk. The name doubles as the file name behind a
// short prefix, so two rows with one name would overwrite each other's file within a test.
struct Case {
    const char* name;
    FileType type;
    SampleFormat format;
    double tolerance;  // of a sample within full scale, read back
};

// The RF64 rows keep the .wav extension, since the writer gets its type from the row and not from
// the path. A new row is picked up by the round trip, the sox run and the failed opens alike.
const Case kCases[] = {
    {"float.wav", FileType::wav, SampleFormat::float32, 0.0},
    {"pcm16.wav", FileType::wav, SampleFormat::pcm16, 2.0 / (1 << 15)},  // rounding and dither
    {"pcm24.wav", FileType::wav, SampleFormat::pcm24, 1.0 / (1 << 23)},
    {"pcm32.wav", FileType::wav, SampleFormat::pcm32, 1e-9},
    {"float-rf64.wav", FileType::rf64, SampleFormat::float32, 0.0},
    {"pcm24-rf64.wav", FileType::rf64, SampleFormat::pcm24, 1.0 / (1 << 23)},
    {"pcm24.flac", FileType::flac, SampleFormat::pcm24, 1.0 / (1 << 23)},
    {"float.aiff", FileType::aiff, SampleFormat::float32, 0.0},
    {"pcm16.aiff", FileType::aiff, SampleFormat::pcm16, 2.0 / (1 << 15)},
};

// Three frames, then four: an odd number of 24-bit mono frames needs a pad byte.
bool writeFile(const std::string& path, const Case& c, int channels, std::int64_t* clipped, std::string& error,
               float gain = 1.0f)
{
    // Each channel has one sample past full scale, 1.5 on the left and -2.0 on the right; the -1.0
    // lies exactly on it and must not count as clipped. The round trip test repeats both lists as
    // its expected values, so change them together.
    std::vector<float> left = {0.0f, 0.5f, -0.25f, 1.5f, -1.0f, 0.125f, 0.75f};
    std::vector<float> right = {1.0f / 3.0f, -0.75f, 0.0f, -2.0f, 0.999f, 1e-6f, -0.5f};
    for (float& sample : left) sample *= gain;
    for (float& sample : right) sample *= gain;
    WavWriter writer;
    if (!writer.open(path, 48000.0, channels, c.format, error, c.type)) return false;
    // Both pointers are there even for mono, where the writer is told of one channel and the right
    // one is left over.
    const float* first[] = {left.data(), right.data()};
    // The second piece starts three frames in, so the two writes join without a gap or an overlap.
    const float* rest[] = {left.data() + 3, right.data() + 3};
    // The first failure ends the chain and leaves its reason in error; the clipped count is taken
    // only after a successful close.
    if (!writer.write(first, 3, error) || !writer.write(rest, 4, error) || !writer.close(error)) return false;
    *clipped = writer.clippedSamples();
    return true;
}

TEST(WavFile, EveryTypeAndFormatRoundTripsAndClipsAtFullScale)
{
    TempFolder folder;
    for (const Case& c : kCases) {
        for (int channels : {1, 2}) {
            const std::string path = folder.file(std::to_string(channels) + "-" + c.name);
            std::string error;
            std::int64_t clipped = 0;
            ASSERT_TRUE(writeFile(path, c, channels, &clipped, error)) << c.name << ": " << error;
            const bool integer = c.format != SampleFormat::float32;
            // Mono holds only the left channel's 1.5, so one sample clips; stereo adds the right
            // channel's -2.0, which makes two. Floats keep both values and count none.
            EXPECT_EQ(clipped, integer ? (channels == 2 ? 2 : 1) : 0) << c.name;

            AudioData audio;
            ASSERT_TRUE(readAudioFile(path, audio, error)) << c.name << ": " << error;
            EXPECT_EQ(audio.sampleRate, 48000.0);
            ASSERT_EQ(audio.channels.size(), static_cast<std::size_t>(channels)) << c.name;
            // Fatal, unlike the checks around it, because the loop below indexes seven frames
            // without looking at the size.
            ASSERT_EQ(audio.frames(), 7) << c.name;
            const std::vector<float> expected[] = {{0.0f, 0.5f, -0.25f, 1.5f, -1.0f, 0.125f, 0.75f},
                                                   {1.0f / 3.0f, -0.75f, 0.0f, -2.0f, 0.999f, 1e-6f, -0.5f}};
            for (int channel = 0; channel < channels; ++channel)
                for (std::size_t i = 0; i < 7; ++i) {
                    // An integer file cannot hold 1.5, so it comes back as 1.0 at most; a float
                    // file must return 1.5 itself.
                    const float wanted = integer ? std::clamp(expected[channel][i], -1.0f, 1.0f) : expected[channel][i];
                    // The extra 2^-23 leaves room at positive full scale: two's complement has no
                    // code for +1.0, and the largest 24-bit one is a step short of it.
                    EXPECT_NEAR(audio.channels[channel][i], wanted, c.tolerance + 1.0 / (1 << 23))
                        << c.name << " channel " << channel << " frame " << i;
                }
            EXPECT_EQ(audio.format, c.format) << c.name;

            // The reader of the build without libsndfile reads the same.
            if (c.type != FileType::wav && c.type != FileType::rf64) continue;
            AudioData own;
            ASSERT_TRUE(readWavFile(path, own, error)) << c.name << ": " << error;
            EXPECT_EQ(own.sampleRate, audio.sampleRate);
            EXPECT_EQ(own.format, audio.format) << c.name;
            // Compared exactly, with no tolerance: both readers must arrive at the same floats.
            EXPECT_EQ(own.channels, audio.channels) << c.name;
        }
    }
}

TEST(WavFile, SixteenBitsAreDitheredSoDetailBelowOneStepSurvives)
{
    // A level of 0.3 steps rounds to silence without dither; with it, the
    // average of the written samples keeps the level.
    TempFolder folder;
    const std::string path = folder.file("quiet.wav");
    const std::vector<float> quiet(20000, 0.3f / 32768.0f);
    const float* channels[] = {quiet.data()};
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, 44100.0, 1, SampleFormat::pcm16, error) &&
                writer.write(channels, static_cast<std::int64_t>(quiet.size()), error) && writer.close(error))
        << error;
    AudioData audio;
    ASSERT_TRUE(readAudioFile(path, audio, error)) << error;
    double sum = 0.0;
    for (float sample : audio.channels[0]) {
        EXPECT_LE(std::fabs(sample * 32768.0f), 2.0f);
        // Summed in 16-bit steps and in double, so that the mean below reads directly against the
        // 0.3 that went in.
        sum += sample * 32768.0;
    }
    // Silence would average 0 and fail. Noise as wide as one step would move the mean of 20000
    // samples by only about 1 / sqrt(20000) = 0.007, well inside 0.03.
    EXPECT_NEAR(sum / static_cast<double>(audio.frames()), 0.3, 0.03);
}

TEST(WavFile, TheSameSamplesMakeTheSameBytesThatSoxReadsWithoutAWord)
{
    TempFolder folder;
    for (const Case& c : kCases) {
        const std::string first = folder.file(std::string("a-") + c.name);
        const std::string second = folder.file(std::string("b-") + c.name);
        std::string error;
        std::int64_t clipped = 0;
        // Within full scale, or sox would warn of its own clipping.
        ASSERT_TRUE(writeFile(first, c, 2, &clipped, error, 0.4f) && writeFile(second, c, 2, &clipped, error, 0.4f))
            << error;
        // Holds only if the dither repeats from file to file and no header field depends on when
        // the file was written.
        EXPECT_EQ(fileText(first), fileText(second)) << c.name;
        if (c.type == FileType::rf64) continue;  // sox does not read RF64
        const std::string said = folder.file("sox.txt");
        // With -n sox decodes the file and writes no audio, while its warnings go to the text
        // file, which each pass truncates. The single quotes work as long as the folder's path
        // contains none.
        const std::string command = "sox -V2 '" + first + "' -n 2>'" + said + "'";
        // The result is a wait status, not an exit code, hence the macros below. Where sox is not
        // installed the shell exits with 127 and the test fails.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_TRUE(fileText(said).empty()) << c.name << ": " << fileText(said);
    }
}

TEST(WavFile, PlainFilesStopShortOfFourGibibytesAndTypesFollowExtensions)
{
    // A stereo float frame takes 2 * 4 = 8 bytes, so this is the largest count of whole frames
    // within the limit, and one more must be refused.
    const std::int64_t stereoFloatFrames = static_cast<std::int64_t>(kLargestPlainData / 8);
    EXPECT_TRUE(fitsInPlainFile(stereoFloatFrames, 2, SampleFormat::float32));
    EXPECT_FALSE(fitsInPlainFile(stereoFloatFrames + 1, 2, SampleFormat::float32));
    // 12300 seconds of 44.1 kHz stereo: past 4 GiB as floats, within it at 16 bits.
    EXPECT_FALSE(fitsInPlainFile(12300LL * 44100, 2, SampleFormat::float32));
    // 12300 * 44100 = 542430000 frames: at 8 bytes each 4339440000, above 2^32 = 4294967296; at 4
    // bytes each 2169720000.
    EXPECT_TRUE(fitsInPlainFile(12300LL * 44100, 2, SampleFormat::pcm16));

    EXPECT_EQ(fileTypeForPath("-"), FileType::wav);
    // No extension gives no type rather than a default, although the lone dash above counts as
    // WAV.
    EXPECT_EQ(fileTypeForPath("out"), std::nullopt);
    EXPECT_EQ(fileTypeForPath("a/b.WAV"), FileType::wav);
    EXPECT_EQ(fileTypeForPath("b.Flac"), FileType::flac);
    EXPECT_EQ(fileTypeForPath("b.aif"), FileType::aiff);
    EXPECT_EQ(fileTypeForPath("b.aiff"), FileType::aiff);
    EXPECT_EQ(fileTypeForPath("b.mp3"), std::nullopt);
    EXPECT_EQ(fileTypeForPath("b.ogg"), std::nullopt);
}

TEST(WavFile, ReportsFilesThatCannotBeOpened)
{
    TempFolder folder;
    AudioData audio;
    std::string error;
    EXPECT_FALSE(readAudioFile(folder.file("absent.wav"), audio, error));
    EXPECT_NE(error.find("absent.wav"), std::string::npos);
    EXPECT_FALSE(readAudioFile(folder.file(""), audio, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    for (const Case& c : kCases) {
        WavWriter writer;
        // The parent folders do not exist and open must not make them. The writer is then
        // destroyed without a close, so its destructor has to cope with a file that never opened.
        EXPECT_FALSE(writer.open(folder.file("no/such/folder/out"), 44100.0, 2, c.format, error, c.type)) << c.name;
    }
    const std::string notWav = folder.file("not.wav");
    writeText(notWav, "RIFF\x04\0\0\0AVI ");
    EXPECT_FALSE(readWavFile(notWav, audio, error));
    EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
    // The length is given because the text contains null bytes, at the first of which a plain
    // literal would end. Five fields of 4 bytes make 20: a data chunk announcing 16 bytes with no
    // format chunk ahead of it.
    writeText(notWav, std::string("RIFF\0\0\0\0WAVEdata\x10\0\0\0", 20));
    EXPECT_FALSE(readWavFile(notWav, audio, error));
    EXPECT_NE(error.find("before their format"), std::string::npos) << error;
}

}  // namespace
