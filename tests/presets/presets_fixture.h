// Shared pieces of the preset tests: an editor that records what the effect
// tells it, a fresh fake machine with a recognisable factory bank, and images
// that differ from the built one in every record.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/fake/fake_system.h"
#include "platform/vst2/aeff_editor.h"
#include "plugin/editor_link.h"
#include "plugin/effect_plugin.h"

class RecordingEditor final : public AEffEditor, public EditorLink {
public:
    explicit RecordingEditor(EffectPlugin& effect) : AEffEditor(&effect) {}
    static EditorLink* create(EffectPlugin& effect) { return new RecordingEditor(effect); }

    void setParameter(VstInt32, float) override { calls.push_back("setParameter"); }
    void showCurrentProgram() override { calls.push_back("showCurrentProgram"); }
    void setProgramEntry(VstInt32 index, const char* text) override
    {
        calls.push_back("setProgramEntry");
        entries.at(std::size_t(index)) = text;
    }
    void refreshLearnViews() override { calls.push_back("refreshLearnViews"); }
    void postUpdate() override { calls.push_back("postUpdate"); }
    bool onWheel(float) override { return false; }

    // The calls in order, runs of one call written once with their count:
    // "setParameter x12, showCurrentProgram".
    std::string summary() const;

    std::vector<std::string> calls;
    std::array<std::string, kNumPrograms> entries;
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
std::string question(const std::string& text);  // as shownMessages writes a Yes/No question
std::string error(const std::string& text);     // as shownMessages writes an error

class PresetsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::unique_ptr<EffectPlugin> makeEffect();
    static RecordingEditor& editorOf(EffectPlugin& effect);
    static void loadBank(EffectPlugin& effect, BankImage image);  // as a host's bank chunk
    static void answer(std::initializer_list<MessageAnswer> answers);

    static constexpr char kModulePath[] = "/opt/plugins/Vexmora.so";
    static constexpr char kBankPath[] = "/opt/plugins/Vexmora.bnk";
};
