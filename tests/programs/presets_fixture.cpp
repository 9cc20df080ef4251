/*
 * Supplies the preset tests with known data and a fresh fake machine. The bank and the image are
 * computed from fixed formulas, so a test can rebuild the expected bytes whenever it needs them.
 * Shown and expected messages pass through one formatter, which keeps both sides of a comparison
 * in the same layout. The fake system is shared state: SetUp resets it and then installs the
 * factory bank, answers queue up in it, and TearDown resets it again.
 */
#include "presets_fixture.h"

#include <cstdio>
#include <cstring>

std::vector<std::uint8_t> testFactoryBank()
{
    ProgramRecord programs[kNumPrograms] = {};
    for (int p = 0; p < kNumPrograms; ++p) {
        std::snprintf(programs[p].name, kNameSize, "Factory %d", p);
        // Program 2, parameter 1 gets (14 + 3) % 89 = 17, so 17/89 or about 0.19; the remainder
        // keeps every value below 1.
        for (int i = 0; i < kNumParameters; ++i) programs[p].values[i] = float((p * 7 + i * 3) % 89) / 89.0f;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(programs);
    return {bytes, bytes + sizeof programs};
}

BankImage distinctImage()
{
    BankImage image{};
    for (int i = 0; i < kNumParameters; ++i) {
        ParameterRecord& record = image.parameters[i];
        record.perProgram = i == kFix ? 0 : 1;
        // Sixteenths are exact in a float: parameter 3 holds 0.1875 with no rounding.
        record.value = float(i) / 16.0f;
        record.midiCc = 20 + i;
        std::snprintf(record.name, kNameSize, "Param %d", i);
    }
    for (int p = 0; p < kNumPrograms; ++p) {
        std::snprintf(image.programs[p].name, kNameSize, "Program %d", p);
        for (int i = 0; i < kNumParameters; ++i) image.programs[p].values[i] = float((p * 5 + i) % 101) / 101.0f;
    }
    return image;
}

std::vector<std::uint8_t> bytesOf(const BankImage& image)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&image);
    return {bytes, bytes + sizeof image};
}

// Compares memory, not fields: the result is a byte offset, and floats count as equal only when
// their bits are, so 0.0 and -0.0 differ while identical NaNs do not.
long firstDifference(const BankImage& a, const BankImage& b)
{
    const auto* x = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&b);
    for (std::size_t i = 0; i < sizeof(BankImage); ++i)
        if (x[i] != y[i]) return long(i);
    return -1;
}

namespace {
std::string messageLine(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    // Indexed by the enumerator's number, so the order here must follow that of MessageButtons.
    const char* kinds[] = {" | OK", " | Yes/No", " | Yes/No, No by default"};
    return caption + " | " + text + kinds[int(buttons)];
}
}  // namespace

std::vector<std::string> shownMessages()
{
    std::vector<std::string> lines;
    for (const ShownMessage& message : fakeSystem().messages)
        lines.push_back(messageLine(message.text, message.caption, message.buttons));
    return lines;
}

std::string question(const std::string& text)
{
    return messageLine(text, "Warning!", MessageButtons::yesNoDefaultNo);
}

std::string choice(const std::string& text) { return messageLine(text, "Warning!", MessageButtons::yesNo); }
std::string error(const std::string& text) { return messageLine(text, "Error!", MessageButtons::ok); }

void PresetsTest::SetUp()
{
    fakeSystem().reset();
    fakeSystem().resources[{"Bank", 174}] = testFactoryBank();
}

void PresetsTest::TearDown()
{
    fakeSystem().reset();
}

std::unique_ptr<HeardEffect> PresetsTest::makeEffect() { return std::make_unique<HeardEffect>(); }

void PresetsTest::loadBank(Effect& effect, BankImage image)
{
    // The pointer is to this function's own copy, so the caller's image stays as it was whatever
    // the effect does with the buffer.
    effect.setChunk(&image, std::int32_t(sizeof image), false);
}

void PresetsTest::answer(std::initializer_list<MessageAnswer> answers)
{
    // Appends, so answers from several calls are queued in the order given.
    fakeSystem().answers.insert(fakeSystem().answers.end(), answers);
}
