// Shared pieces of the preset tests: an effect whose news for its editor is
// heard, a fresh fake machine with a recognisable factory bank, and images
// that differ from the built one in every record.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/effect.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/news_recorder.h"

// An effect with nobody to tell as a host, and what it tells its editor.
class HeardEffect : public Effect {
public:
    HeardEffect() : Effect(nullptr) {}
    NewsRecorder news{*this};
};

// The factory bank the fake module carries in these tests: programs named
// "Factory 0" ... "Factory 127" with values unlike any other image's.
std::vector<std::uint8_t> testFactoryBank();

// An image unlike the built one in every field the effect keeps: program and
// parameter names, values, controller numbers, one global parameter.
BankImage distinctImage();

std::vector<std::uint8_t> bytesOf(const BankImage& image);

// The first offset at which the two images differ, or -1.
long firstDifference(const BankImage& a, const BankImage& b);

// The texts, captions and buttons of the messages shown so far, one line each.
std::vector<std::string> shownMessages();
std::string question(const std::string& text);  // as shownMessages writes a command's question (No by default)
std::string choice(const std::string& text);    // and a Yes/No question between two changes
std::string error(const std::string& text);     // as shownMessages writes an error

class PresetsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::unique_ptr<HeardEffect> makeEffect();
    static void loadBank(Effect& effect, BankImage image);  // as a host's bank chunk
    static void answer(std::initializer_list<MessageAnswer> answers);

    static constexpr char kModulePath[] = "/opt/plugins/Vexmora.so";
    static constexpr char kBankPath[] = "/opt/plugins/Vexmora.bnk";
};
