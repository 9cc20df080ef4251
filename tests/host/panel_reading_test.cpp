// The panel read as a person reads it: the real module's editor on a real X
// display at every slider value that puts the handle at an end or in the
// middle, at both sizes, and an OCR engine (tesseract) over the picture must
// read every row's name and value and both switch names. The pictures are
// kept in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_picture.h"
#include "tests/support/temp_folder.h"
#include "tool_run.h"

namespace {

// The row's texts as the editor lays them out (window pixels at the normal size).
constexpr int kRowTop = 12, kRowPitch = 36, kRowHeight = 30;
constexpr int kNameLeft = 64, kNameRight = 131;     // the name, left of the handle's travel
constexpr int kValueLeft = 539, kValueRight = 654;  // the learn tag and the value, right of it
struct Box {
    int left, top, right, bottom;
};
constexpr Box kSwitchNames[] = {{6, 40, 34, 55}, {16, 26, 60, 41}};  // "Fix", "Gating"

constexpr const char* kNames[] = {"Tuning", "Rate",     "Random", "Mix",    "Timbre",
                                  "Stereo", "Delay",    "Feedback", "Volume", "Dry"};

struct ValueCase {
    const char* value;
    const char* texts[10];  // what each row shows there, at the tool's 44100 Hz
};
constexpr ValueCase kCases[] = {
    {"0", {"30.0 Hz", "0.011 Hz", "0 %", "0 %", "0 %", "0 %", "2.27 ms", "0 %", "-inf dB", "-inf dB"}},
    {"0.05", {"30.9 Hz", "0.026 Hz", "5 %", "5 %", "5 %", "5 %", "7.71 ms", "5 %", "-26.0 dB", "-26.0 dB"}},
    {"0.5", {"905 Hz", "15.3 Hz", "50 %", "50 %", "50 %", "50 %", "546 ms", "50 %", "-6.0 dB", "-6.0 dB"}},
    {"1", {"7030 Hz", "122 Hz", "100 %", "100 %", "100 %", "100 %", "2177 ms", "100 %", "0.0 dB", "0.0 dB"}},
};

// Device pixels each of the strips below gets per window pixel, so that the
// 12-pixel face reaches the height the OCR engine reads best.
constexpr int kEnlarged = 4;
constexpr int kMargin = 12;  // white around each strip

// One strip per text, stacked, as dark text on white (the panel's light text
// on its dark ground, inverted), each enlarged kEnlarged times from window
// pixels (the picture has scale device pixels per window pixel), written as
// a binary grey map.
void writeStrips(const Picture& picture, int scale, const std::vector<Box>& boxes, const std::string& path)
{
    int width = 0;
    for (const Box& b : boxes) width = std::max(width, (b.right - b.left) * kEnlarged + 2 * kMargin);
    int height = 0;
    for (const Box& b : boxes) height += (b.bottom - b.top) * kEnlarged + 2 * kMargin;
    std::vector<unsigned char> grey(std::size_t(width) * std::size_t(height), 255);
    int top = 0;
    for (const Box& b : boxes) {
        const int stripHeight = (b.bottom - b.top) * kEnlarged;
        for (int y = 0; y < stripHeight; ++y)
            for (int x = 0; x < (b.right - b.left) * kEnlarged; ++x) {
                // Bilinear, from the device pixels under this point.
                const double fx = (b.left + (x + 0.5) / kEnlarged) * scale - 0.5;
                const double fy = (b.top + (y + 0.5) / kEnlarged) * scale - 0.5;
                const int x0 = std::clamp(int(fx), 0, picture.width - 2), y0 = std::clamp(int(fy), 0, picture.height - 2);
                const double ax = std::clamp(fx - x0, 0.0, 1.0), ay = std::clamp(fy - y0, 0.0, 1.0);
                const auto light = [&](int px, int py) {
                    const std::vector<int> p = picture.at(px, py);
                    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                };
                const double l = (light(x0, y0) * (1 - ax) + light(x0 + 1, y0) * ax) * (1 - ay) +
                                 (light(x0, y0 + 1) * (1 - ax) + light(x0 + 1, y0 + 1) * ax) * ay;
                // The ground (about 30) to white, the text (about 200) to black.
                const double ink = std::clamp((l - 40.0) / 150.0, 0.0, 1.0);
                grey[std::size_t(top + kMargin + y) * std::size_t(width) + std::size_t(kMargin + x)] =
                    static_cast<unsigned char>(255 - 255 * ink);
            }
        top += stripHeight + 2 * kMargin;
    }
    std::ofstream file(path, std::ios::binary);
    file << "P5\n" << width << ' ' << height << "\n255\n";
    file.write(reinterpret_cast<const char*>(grey.data()), std::streamsize(grey.size()));
}

// The lines the OCR engine reads, blanks dropped (it may or may not see the
// space before a unit).
std::vector<std::string> readLines(const TempFolder& folder, const std::string& image)
{
    const ToolRun run = runCommandLine(folder, {"tesseract", image, "stdout", "--psm", "6", "-l", "eng"});
    std::vector<std::string> lines;
    std::istringstream text(run.output);
    for (std::string line; std::getline(text, line);) {
        std::erase_if(line, [](unsigned char c) { return std::isspace(c); });
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

TEST(PanelReading, EveryNameAndValueReadsAtEitherEndAndBetweenAtBothSizes)
{
    ASSERT_EQ(std::system("tesseract --version >/dev/null 2>&1"), 0) << "tesseract is missing (scripts/setup.sh)";
    const std::string pictures = std::string(EDITOR_PICTURES) + "/reading";
    std::filesystem::create_directories(pictures);
    TempFolder folder;
    for (const int scale : {1, 2}) {
        for (const ValueCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", value " << c.value);
            const std::string picture =
                pictures + "/value-" + c.value + (scale == 2 ? "-2x" : "") + ".png";
            std::vector<std::string> arguments = {"edit", VEXMORA_MODULE};
            for (int i = 0; i < 12; ++i) arguments.insert(arguments.end(), {"--param", std::to_string(i) + "=" + c.value});
            arguments.insert(arguments.end(), {"--shot", picture});
            const ToolRun run = runTool(folder, arguments, "VEXMORA_SCALE=" + std::to_string(scale) + " ");
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const Picture shot = readPng(picture);
            ASSERT_EQ(shot.width, 675 * scale);

            std::vector<Box> boxes;
            std::vector<std::string> expected;
            for (int row = 0; row < 10; ++row) {
                const int top = kRowTop + kRowPitch * row;
                boxes.push_back({kNameLeft, top + 4, kNameRight, top + kRowHeight - 4});
                expected.push_back(kNames[row]);
                boxes.push_back({kValueLeft, top + 4, kValueRight, top + kRowHeight - 4});
                expected.push_back(withoutBlanks(c.texts[row]));
            }
            for (const Box& b : kSwitchNames) boxes.push_back(b);
            expected.insert(expected.end(), {"Fix", "Gating"});
            const std::string strips = folder.file("strips.pgm");
            writeStrips(shot, scale, boxes, strips);
            EXPECT_EQ(readLines(folder, strips), expected) << "strips of " << picture;
        }
    }
}

}  // namespace
