// The POSIX services as the module uses them: its own file, its resources,
// where the settings live, and what stands in for message boxes.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/posix/posix_system.h"
#include "platform/system/posix/settings_location.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PosixSystem, ModulePathIsTheAbsoluteFileOfTheLoadedCode)
{
    // Linked into this test program, the module's code is the program's own.
    const std::string path = PosixSystem("").modulePath();
    // Fatal, because front() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Resolving links on both sides compares the files themselves, not the spelling of their
    // paths.
    EXPECT_EQ(fs::canonical(path), fs::canonical("/proc/self/exe"));
}

TEST(PosixSystem, ResourcesAreTheEmbeddedOnes)
{
    PosixSystem system("");
    EXPECT_EQ(system.moduleResource("Bank", 174).size(), 9216u);
    EXPECT_TRUE(system.moduleResource("Bank", 1).empty());
}

TEST(PosixSystem, WithoutADialogMessagesGoToStandardErrorAndQuestionsAnswerNo)
{
    PosixSystem system("");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(system.showMessage("Can't load bank, wrong file size!", "Error!", MessageButtons::ok), MessageAnswer::ok);
    EXPECT_EQ(system.showMessage("Forget Learned MidiCC?", "Warning!", MessageButtons::yesNo), MessageAnswer::no);
    // The line break becomes a blank, which keeps the message on one line of standard error.
    EXPECT_EQ(system.showMessage("two\nlines", "Ok!", MessageButtons::ok), MessageAnswer::ok);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error! Can't load bank, wrong file size!\n"
              "Warning! Forget Learned MidiCC? (answered No)\n"
              "Ok! two lines\n");
}

TEST(PosixSystem, MessagesGoToTheDialogWhileItOpensAndNotWhenSwitchedOff)
{
    struct Case {
        const char* noDialogs;  // the switch's value, null: not set
        std::optional<MessageAnswer> dialogAnswer;
        MessageAnswer expected;
        bool dialogAsked;
        const char* standardError;
    };
    // An empty variable counts as not set. In the third row the dialog is asked but gives no
    // answer, so the message falls back to standard error and the question to No; in the fourth
    // the switch keeps the dialog from being asked at all.
    const Case cases[] = {
        {nullptr, MessageAnswer::yes, MessageAnswer::yes, true, ""},
        {"", MessageAnswer::yes, MessageAnswer::yes, true, ""},
        {nullptr, std::nullopt, MessageAnswer::no, true, "Warning! Forget Learned MidiCC? (answered No)\n"},
        {"1", MessageAnswer::yes, MessageAnswer::no, false, "Warning! Forget Learned MidiCC? (answered No)\n"},
    };
    const char* previous = std::getenv(kNoDialogsVariable);
    // Copied now, because the setenv and unsetenv calls below may invalidate the pointer from
    // getenv.
    const std::string saved = previous ? previous : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noDialogs ? c.noDialogs : "unset");
        if (c.noDialogs)
            ::setenv(kNoDialogsVariable, c.noDialogs, 1);
        else
            ::unsetenv(kNoDialogsVariable);
        // Fresh for each case, and filled by the dialog callback with caption, text and buttons,
        // so the comparison below also catches a second or an unwanted call.
        std::vector<std::string> asked;
        PosixSystem system("", [&](const std::string& text, const std::string& caption, MessageButtons buttons) {
            asked.push_back(caption + '|' + text + (buttons == MessageButtons::yesNo ? "|yesNo" : "|ok"));
            return c.dialogAnswer;
        });
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(system.showMessage("Forget Learned MidiCC?", "Warning!", MessageButtons::yesNo), c.expected);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standardError);
        EXPECT_EQ(asked, c.dialogAsked ? std::vector<std::string> {"Warning!|Forget Learned MidiCC?|yesNo"}
                                       : std::vector<std::string> {});
    }
    // previous serves here as a flag that the variable was set, so that one that was unset is
    // removed again and not left empty.
    if (previous)
        ::setenv(kNoDialogsVariable, saved.c_str(), 1);
    else
        ::unsetenv(kNoDialogsVariable);
}

#if defined(__x86_64__)
// SSE is part of the x86-64 baseline.
TEST(PosixSystem, EveryX8664ProcessorHasSse) { EXPECT_TRUE(PosixSystem("").processorHasSse()); }
#endif

TEST(SettingsLocation, FollowsTheConfigurationFolderOrTheHomeFolder)
{
    struct Case {
        const char* configHome;
        const char* home;
        const char* expected;
    };
    // A configuration folder that is null, empty or relative gives way to .config under the home
    // folder. A home that is missing or relative leaves no usable place, and the answer is an
    // empty path.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/Orbanel/Vexmora.reg"},
        {nullptr, "/home/u", "/home/u/.config/Orbanel/Vexmora.reg"},
        {"", "/home/u", "/home/u/.config/Orbanel/Vexmora.reg"},
        {"relative", "/home/u", "/home/u/.config/Orbanel/Vexmora.reg"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsFilePathFor(c.configHome, c.home), c.expected)
            << (c.configHome ? c.configHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

TEST(SettingsLocation, TheModuleStoreLandsInTheUsersConfigurationFolder)
{
    TempFolder folder;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    const std::string path = userSettingsFilePath();
    // Restored before the first assertion, since a failed ASSERT returns from the test at once and
    // would leave the changed variable to later tests.
    saved ? ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(path, folder.file("Orbanel/Vexmora.reg"));

    PosixSystem system(path);
    EXPECT_EQ(system.readSettingsNumber("Software\\Orbanel\\Vexmora", "MidiCC-Dry"), 0u);
    EXPECT_TRUE(fs::is_regular_file(path));  // the first read leaves the empty key behind
    ASSERT_TRUE(system.writeSettingsNumber("Software\\Orbanel\\Vexmora", "MidiCC-Dry", 8));
    // A second system on the same path has to get the 8 from the file, not from the first one's
    // memory.
    EXPECT_EQ(PosixSystem(path).readSettingsNumber("Software\\Orbanel\\Vexmora", "MidiCC-Dry"), 8u);
}

}  // namespace
