// The settings store in its text file: the registry's answers, names that try
// to break the file, damaged files, and writers that race each other.
#include <algorithm>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/posix/settings_file.h"
#include "tests/system/temp_folder.h"

namespace {

const std::string key = "Software\\Orbanel\\Vexmora";
const std::string keyLine = "[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]";

class SettingsFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // In a folder that does not exist yet: the store creates it.
    std::string path = folder / "Orbanel/Vexmora.reg";
    SettingsFile store{path};
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A quoted name of printable ASCII in which only \\, \" and \xhh escape,
// then "=dword:" and eight hex digits.
bool isValueLine(const std::string& line)
{
    if (line.empty() || line[0] != '"') return false;
    std::size_t i = 1;
    while (i < line.size() && line[i] != '"') {
        const char c = line[i];
        if (c < 0x20 || c > 0x7e) return false;
        if (c != '\\') {
            ++i;
        } else if (i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
            i += 2;
        } else if (i + 3 < line.size() && line[i + 1] == 'x' && isHexDigit(line[i + 2]) && isHexDigit(line[i + 3])) {
            i += 4;
        } else {
            return false;
        }
    }
    const std::string rest = i < line.size() ? line.substr(i + 1) : "";
    return rest.size() == 15 && rest.starts_with("=dword:") && std::ranges::all_of(rest.substr(7), isHexDigit);
}

TEST_F(SettingsFileTest, NumbersRoundTripPerKeyAndName)
{
    for (std::uint32_t number : {0u, 1u, 128u, 0xffffffffu}) {
        ASSERT_TRUE(store.writeNumber(key, "MidiCC-Rate", number));
        EXPECT_EQ(store.readNumber(key, "MidiCC-Rate"), number);
    }
    ASSERT_TRUE(store.writeNumber(key, "MidiCC-Mix  ", 22));
    ASSERT_TRUE(store.writeNumber("Software\\Orbanel\\Other", "MidiCC-Mix  ", 33));
    EXPECT_EQ(store.readNumber(key, "MidiCC-Mix  "), 22u);
    EXPECT_EQ(store.readNumber(key, "MidiCC-Mix"), 0u);  // trailing blanks are part of the name
    // As in the registry, names and keys do not depend on ASCII case.
    EXPECT_EQ(store.readNumber("SOFTWARE\\orbanel\\VEXMORA", "midicc-mix  "), 22u);
    // Another instance on the same file sees the same values.
    EXPECT_EQ(SettingsFile(path).readNumber("Software\\Orbanel\\Other", "MidiCC-Mix  "), 33u);
}

TEST_F(SettingsFileTest, AReadThatCreatesTheKeyAnswersZeroAndLeavesItBehind)
{
    EXPECT_EQ(store.readNumber(key, "MidiCC-Tuning"), 0u);
    EXPECT_EQ(linesOf(fileText(path)), (std::vector<std::string>{"REGEDIT4", "", keyLine, ""}));
    EXPECT_EQ(store.readNumber(key, "MidiCC-Tuning"), 0u);  // an existing key without the value

    // A key that another key's values do not make exist.
    writeText(path, "[HKEY_CURRENT_USER\\Software\\Other]\n\"MidiCC-Tuning\"=dword:00000005\n");
    EXPECT_EQ(store.readNumber(key, "MidiCC-Tuning"), 0u);
    EXPECT_EQ(store.readNumber("Software\\Other", "MidiCC-Tuning"), 5u);
    EXPECT_NE(fileText(path).find(keyLine), std::string::npos);
}

TEST_F(SettingsFileTest, HostileNamesStayInTheirOwnLine)
{
    const std::string hostileNames[] = {
        "quote\"=dword:00000009",
        "back\\slash\\",
        "\\\"",
        "new\nline\"=dword:00000009\n\"MidiCC-Rate",
        "carriage\rreturn",
        "equals=dword:00000009",
        "]\n[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]\n\"MidiCC-Rate\"",
        std::string("nul\0byte", 8),
        "\x01\x1f\x7f\x80\xff",
        "",
        std::string(16383, '"'),
    };
    ASSERT_TRUE(store.writeNumber(key, "MidiCC-Rate", 2));
    std::uint32_t number = 100;
    for (const std::string& name : hostileNames) ASSERT_TRUE(store.writeNumber(key, name, number++));

    const SettingsFile reopened(path);
    number = 100;
    for (const std::string& name : hostileNames) EXPECT_EQ(reopened.readNumber(key, name), number++);
    EXPECT_EQ(reopened.readNumber(key, "MidiCC-Rate"), 2u);
    EXPECT_EQ(reopened.readNumber(key, "quote"), 0u);
    EXPECT_EQ(reopened.readNumber(key, "equals"), 0u);

    // The file is still one header, one key line and one line per value.
    const std::vector<std::string> lines = linesOf(fileText(path));
    ASSERT_EQ(lines.size(), 3 + 1 + std::size(hostileNames) + 1);
    EXPECT_EQ(lines[2], keyLine);
    for (std::size_t i = 3; i < lines.size() - 1; ++i) EXPECT_TRUE(isValueLine(lines[i])) << lines[i];
}

TEST_F(SettingsFileTest, NamesBeyondTheRegistryLimitAreRefused)
{
    const std::string tooLong(16384, 'n');
    EXPECT_FALSE(store.writeNumber(key, tooLong, 1));
    EXPECT_EQ(store.readNumber(key, tooLong), 0u);
}

TEST_F(SettingsFileTest, DamagedLinesAreSkippedAndDroppedOnTheNextWrite)
{
    ASSERT_TRUE(store.writeNumber(key, "seed", 1));  // creates the folder
    writeText(path, "garbage\n"
                    "\"before any key\"=dword:00000001\n"
                    "[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]\r\n"
                    "\"Good\"=dword:0000002A\r\n"
                    "\"Short\"=dword:2a\n"
                    "\"Long\"=dword:000000002\n"
                    "\"Text\"=\"a string\"\n"
                    "\"Bad escape\\q\"=dword:00000001\n"
                    "\"Unterminated=dword:00000001\n"
                    "\"Hex\"=dword:0000000g\n"
                    + std::string("\0\xff\xfe binary\n", 11)
                    + "[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora\n"
                    "\"Under a broken key line\"=dword:00000001\n"
                    "[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]\n"
                    "\"Again\"=dword:00000003\n"
                    "\"Good\"=dword:00000007");  // no final newline; the later duplicate wins
    EXPECT_EQ(store.readNumber(key, "Good"), 7u);
    EXPECT_EQ(store.readNumber(key, "Again"), 3u);
    for (const char* skipped : {"before any key", "Short", "Long", "Text", "Bad escapeq", "Bad escape\\q",
                                "Unterminated", "Hex", "Under a broken key line"})
        EXPECT_EQ(store.readNumber(key, skipped), 0u) << skipped;

    ASSERT_TRUE(store.writeNumber(key, "New", 4));
    EXPECT_EQ(linesOf(fileText(path)),
              (std::vector<std::string>{"REGEDIT4", "", keyLine, "\"Good\"=dword:00000007",
                                        "\"Again\"=dword:00000003", "\"New\"=dword:00000004", ""}));
}

TEST_F(SettingsFileTest, AStoreThatCannotBeOpenedAnswersZeroAndFailsWrites)
{
    std::filesystem::create_directories(path);  // a folder where the file should be
    EXPECT_FALSE(store.writeNumber(key, "MidiCC-Rate", 1));
    EXPECT_EQ(store.readNumber(key, "MidiCC-Rate"), 0u);

    writeText(folder / "file", "");
    const SettingsFile underAFile(folder / "file/Orbanel/Vexmora.reg");
    EXPECT_FALSE(underAFile.writeNumber(key, "MidiCC-Rate", 1));
    EXPECT_EQ(underAFile.readNumber(key, "MidiCC-Rate"), 0u);

    const SettingsFile nowhere("");
    EXPECT_FALSE(nowhere.writeNumber(key, "MidiCC-Rate", 1));
    EXPECT_EQ(nowhere.readNumber(key, "MidiCC-Rate"), 0u);
    EXPECT_FALSE(store.writeNumber("Software\\[Bracket]", "MidiCC-Rate", 1));  // a key path the file cannot hold
}

constexpr int writers = 4;
constexpr int valuesPerWriter = 20;

std::string writerValueName(int writer, int value)
{
    return "writer " + std::to_string(writer) + " value " + std::to_string(value);
}

bool writeOwnValues(const std::string& path, int writer)
{
    const SettingsFile store(path);
    bool allWritten = true;
    for (int value = 0; value < valuesPerWriter; ++value)
        allWritten &= store.writeNumber(key, writerValueName(writer, value), std::uint32_t(writer * 1000 + value));
    return allWritten;
}

void expectEveryWriterValue(const std::string& path, int writerCount)
{
    const SettingsFile store(path);
    for (int writer = 0; writer < writerCount; ++writer)
        for (int value = 0; value < valuesPerWriter; ++value)
            EXPECT_EQ(store.readNumber(key, writerValueName(writer, value)), std::uint32_t(writer * 1000 + value))
                << writerValueName(writer, value);
}

TEST_F(SettingsFileTest, ConcurrentThreadsLoseNoValue)
{
    std::vector<std::thread> threads;
    bool written[writers] = {};
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] { written[writer] = writeOwnValues(path, writer); });
    for (std::thread& thread : threads) thread.join();
    for (bool ok : written) EXPECT_TRUE(ok);
    expectEveryWriterValue(path, writers);
}

TEST_F(SettingsFileTest, ConcurrentProcessesLoseNoValue)
{
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(writeOwnValues(path, writer) ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectEveryWriterValue(path, writers);
}

}  // namespace
