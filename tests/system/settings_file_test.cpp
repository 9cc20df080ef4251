// The settings store in its text file: the registry's answers, names that try
// to break the file, damaged files, and writers that race each other.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/posix/settings_file.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kKey = "Software\\Orbanel\\Vexmora";
// The file's line for kKey: the root name, which callers leave out, goes in front and brackets go
// around.
const std::string kKeyLine = "[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]";

// googletest builds a new fixture for each test, so each starts without a store file. The members
// are initialised in the order written, and path needs folder just as store needs path, so that
// order must stay.
class SettingsFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // In a folder that does not exist yet: the store creates it.
    std::string path = folder.file("Orbanel/Vexmora.reg");
    SettingsFile store{path};
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline adds no line after a final newline, so an empty last entry stands for a blank line:
    // the text a, newline, newline gives two lines, a and an empty one.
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
    // Walks to the closing quote. An escape is stepped over whole, so an escaped quote does not
    // end the name.
    while (i < line.size() && line[i] != '"') {
        const char c = line[i];
        // Bytes above 0x7f fail either way: as negative numbers where char is signed, by the upper
        // bound where it is not.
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
    // A name without a closing quote runs to the end of the line and leaves rest empty, which the
    // length check refuses.
    const std::string rest = i < line.size() ? line.substr(i + 1) : "";
    return rest.size() == 15 && rest.starts_with("=dword:") && std::ranges::all_of(rest.substr(7), isHexDigit);
}

TEST_F(SettingsFileTest, NumbersRoundTripPerKeyAndName)
{
    for (std::uint32_t number : {0u, 1u, 128u, 0xffffffffu}) {
        ASSERT_TRUE(store.writeNumber(kKey, "MidiCC-Rate", number));
        EXPECT_EQ(store.readNumber(kKey, "MidiCC-Rate"), number);
    }
    ASSERT_TRUE(store.writeNumber(kKey, "MidiCC-Mix  ", 22));
    ASSERT_TRUE(store.writeNumber("Software\\Orbanel\\Other", "MidiCC-Mix  ", 33));
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Mix  "), 22u);
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Mix"), 0u);  // trailing blanks are part of the name
    // As in the registry, names and keys do not depend on ASCII case.
    EXPECT_EQ(store.readNumber("SOFTWARE\\orbanel\\VEXMORA", "midicc-mix  "), 22u);
    // Another instance on the same file sees the same values.
    EXPECT_EQ(SettingsFile(path).readNumber("Software\\Orbanel\\Other", "MidiCC-Mix  "), 33u);
}

TEST_F(SettingsFileTest, AReadThatCreatesTheKeyAnswersZeroAndLeavesItBehind)
{
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Tuning"), 0u);
    // The read alone has created the folder and the file, with the header and the key line but no
    // entry for the missing value.
    EXPECT_EQ(linesOf(fileText(path)), (std::vector<std::string>{"REGEDIT4", "", kKeyLine, ""}));
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Tuning"), 0u);  // an existing key without the value

    // A key that another key's values do not make exist.
    writeText(path, "[HKEY_CURRENT_USER\\Software\\Other]\n\"MidiCC-Tuning\"=dword:00000005\n");
    // The key is not in this file, so the read answers 0 and adds its key line; the other key's
    // value 5 stays.
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Tuning"), 0u);
    EXPECT_EQ(store.readNumber("Software\\Other", "MidiCC-Tuning"), 5u);
    EXPECT_NE(fileText(path).find(kKeyLine), std::string::npos);
}

TEST_F(SettingsFileTest, HostileNamesStayInTheirOwnLine)
{
    // Each name carries something the file format itself uses, a control or non-ASCII byte, or an
    // extreme length. The name with a nul is given its length of 8, since a plain literal would
    // end at the nul. The last is the longest name accepted, and each of its quotes needs an
    // escape.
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
    // Written first, as the value under threat. Unescaped, the name that begins with "new", stored
    // as 103, would end in a line of its own reading "MidiCC-Rate"=dword:00000067 and turn this 2
    // into 103.
    ASSERT_TRUE(store.writeNumber(kKey, "MidiCC-Rate", 2));
    std::uint32_t number = 100;
    for (const std::string& name : hostileNames) ASSERT_TRUE(store.writeNumber(kKey, name, number++));

    const SettingsFile reopened(path);
    number = 100;
    for (const std::string& name : hostileNames) EXPECT_EQ(reopened.readNumber(kKey, name), number++);
    EXPECT_EQ(reopened.readNumber(kKey, "MidiCC-Rate"), 2u);
    // These would exist if a name were cut at its quote or its equals sign.
    EXPECT_EQ(reopened.readNumber(kKey, "quote"), 0u);
    EXPECT_EQ(reopened.readNumber(kKey, "equals"), 0u);

    // The file is still one header, one key line and one line per value.
    const std::vector<std::string> lines = linesOf(fileText(path));
    // Header, blank line, key line, MidiCC-Rate, eleven hostile names and a closing blank line: 16
    // in all.
    ASSERT_EQ(lines.size(), 3 + 1 + std::size(hostileNames) + 1);
    EXPECT_EQ(lines[2], kKeyLine);
    for (std::size_t i = 3; i < lines.size() - 1; ++i) EXPECT_TRUE(isValueLine(lines[i])) << lines[i];
}

TEST_F(SettingsFileTest, NamesBeyondTheRegistryLimitAreRefused)
{
    const std::string tooLong(16384, 'n');
    EXPECT_FALSE(store.writeNumber(kKey, tooLong, 1));
    EXPECT_EQ(store.readNumber(kKey, tooLong), 0u);
}

TEST_F(SettingsFileTest, DamagedLinesAreSkippedAndTheFileKeptAsideOnTheNextWrite)
{
    ASSERT_TRUE(store.writeNumber(kKey, "seed", 1));  // creates the folder
    // Besides lines that are no entry at all, there are values with too few, too many or wrong
    // digits, a string value, an unknown escape and a missing quote. The key line without its
    // bracket also ends the key before it, so the value under it belongs to no key. The binary
    // piece is given its length of 11 because it starts with a nul.
    const std::string damaged = "garbage\n"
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
                    "\"Good\"=dword:00000007";  // no final newline; the later duplicate wins
    writeText(path, damaged);
    EXPECT_EQ(store.readNumber(kKey, "Good"), 7u);
    EXPECT_EQ(store.readNumber(kKey, "Again"), 3u);
    // The bad escape is looked up both with its backslash dropped and with it kept.
    for (const char* skipped : {"before any key", "Short", "Long", "Text", "Bad escapeq", "Bad escape\\q",
                                "Unterminated", "Hex", "Under a broken key line"})
        EXPECT_EQ(store.readNumber(kKey, skipped), 0u) << skipped;

    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.writeNumber(kKey, "New", 4));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path + ".bad-1"), std::string::npos);
    // Good keeps the place of its first entry but has the value of its last; the new value goes to
    // the end.
    EXPECT_EQ(linesOf(fileText(path)),
              (std::vector<std::string>{"REGEDIT4", "", kKeyLine, "\"Good\"=dword:00000007",
                                        "\"Again\"=dword:00000003", "\"New\"=dword:00000004", ""}));
    EXPECT_EQ(fileText(path + ".bad-1"), damaged) << "what could not be read is kept";

    // A second damaged file goes beside the first.
    writeText(path, "more garbage\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.writeNumber(kKey, "New", 5));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(path + ".bad-1"), damaged);
    EXPECT_EQ(fileText(path + ".bad-2"), "more garbage\n");
}

TEST_F(SettingsFileTest, AStoreThatCannotBeOpenedAnswersZeroAndFailsWrites)
{
    std::filesystem::create_directories(path);  // a folder where the file should be
    EXPECT_FALSE(store.writeNumber(kKey, "MidiCC-Rate", 1));
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Rate"), 0u);

    writeText(folder.file("file"), "");
    const SettingsFile underAFile(folder.file("file/Orbanel/Vexmora.reg"));
    EXPECT_FALSE(underAFile.writeNumber(kKey, "MidiCC-Rate", 1));
    EXPECT_EQ(underAFile.readNumber(kKey, "MidiCC-Rate"), 0u);

    const SettingsFile nowhere("");
    EXPECT_FALSE(nowhere.writeNumber(kKey, "MidiCC-Rate", 1));
    EXPECT_EQ(nowhere.readNumber(kKey, "MidiCC-Rate"), 0u);
    EXPECT_FALSE(store.writeNumber("Software\\[Bracket]", "MidiCC-Rate", 1));  // a key path the file cannot hold
}

// UTF-16 little-endian with a byte-order mark, as registry editors export.
std::string utf16(std::string_view text)
{
    std::string wide = "\xFF\xFE";
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Who reaches the store. Another user (the tests may run as root, which no
// permission stops) can read the store but not write beside it.
enum class Access { owner, lockFileIsAFolder, otherUserInAReadOnlyFolder, otherUserWithAForeignLockFile };

struct StoreCase {
    const char* what;
    std::string bytes;
    Access access;
    std::uint32_t rate;  // what reading "MidiCC-Rate" answers
    bool writable;
    bool keptAside;  // the write moves the file to .bad-1 first
};

// Built from kKeyLine when the program starts. Initialisation follows the order of definition
// within a file, so these strings must stay below kKeyLine and above kStoreCases.
const std::string kOwnForm = "REGEDIT4\n\n" + kKeyLine + "\n\"MidiCC-Rate\"=dword:00000005\n\n";
const std::string kExported = "Windows Registry Editor Version 5.00\r\n\r\n" + kKeyLine
                             + "\r\n\"MidiCC-Rate\"=dword:00000005\r\n\r\n";

// Form alone, such as blanks, CRLF, UTF-16 or the other header, loses nothing in a rewrite and
// calls for no copy; content that could not be read does. In the last three rows the write has to
// fail while the read still answers 5.
const StoreCase kStoreCases[] = {
    {"our own form", kOwnForm, Access::owner, 5, true, false},
    {"blanks around lines, CRLF", "  REGEDIT4 \r\n\r\n\t" + kKeyLine + " \r\n  \"MidiCC-Rate\"=dword:00000005\t\r\n",
     Access::owner, 5, true, false},
    {"a blank after the key's ]", "REGEDIT4\n" + kKeyLine + " \n\"MidiCC-Rate\"=dword:00000005\n", Access::owner, 5,
     true, false},
    {"version 5 header", kExported, Access::owner, 5, true, false},
    {"UTF-16 export", utf16(kExported), Access::owner, 5, true, false},
    {"a garbage line", "garbage\n" + kKeyLine + "\n\"MidiCC-Rate\"=dword:00000005\n", Access::owner, 5, true, true},
    {"a value of another type", kOwnForm + kKeyLine + "\n\"Text\"=\"a string\"\n", Access::owner, 5, true, true},
    {"UTF-16 beyond 8 bits", utf16(kExported) + "\"\x3A\x04\"=dword:00000001", Access::owner, 5, true, true},
    {"binary", std::string("\0\x01\x02\xfe\xff", 5), Access::owner, 0, true, true},
    {"the lock file is a folder", kOwnForm, Access::lockFileIsAFolder, 5, false, false},
    {"another user, read-only folder", kOwnForm, Access::otherUserInAReadOnlyFolder, 5, false, false},
    {"another user, foreign lock file", kOwnForm, Access::otherUserWithAForeignLockFile, 5, false, false},
};

// Sent through a pipe as raw bytes, so the fields must stay plain values: a string or pointer
// would mean nothing in the other process.
struct Outcome {
    std::uint32_t rate;
    bool written;
    std::uint32_t writtenValue;
};

// A usable store with rate 5 gives 5, true, 7; where the write is refused, 5, false, 0.
Outcome readWriteRead(const std::string& path)
{
    const SettingsFile store(path);
    const std::uint32_t rate = store.readNumber(kKey, "MidiCC-Rate");
    const bool written = store.writeNumber(kKey, "New", 7);
    return {rate, written, store.readNumber(kKey, "New")};
}

// The same accesses in a child process that runs as an unprivileged user.
Outcome readWriteReadAsAnotherUser(const std::string& path)
{
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The group goes first, because after setuid the process may no longer change it. Without
        // root there is nothing to drop. If dropping fails, the zero outcome misses the expected
        // rate of 5, so the test cannot pass by running as root.
        const bool dropped = ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
        const Outcome outcome = dropped ? readWriteRead(path) : Outcome{};
        _exit(::write(channel[1], &outcome, sizeof outcome) == sizeof outcome ? 0 : 1);
    }
    ::close(channel[1]);
    Outcome outcome{};
    // The parent's copy of the write end is closed by now, so a child that dies early makes this
    // read return 0 bytes instead of blocking.
    const bool got = child > 0 && ::read(channel[0], &outcome, sizeof outcome) == sizeof outcome;
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return got ? outcome : Outcome{};
}

TEST(SettingsStoreCases, ReadableFilesAreReadAndNoFileIsLost)
{
    namespace fs = std::filesystem;
    for (const StoreCase& c : kStoreCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string store = folder.file("Orbanel");
        const std::string path = store + "/Vexmora.reg";
        fs::create_directories(store);
        writeText(path, c.bytes);
        writeText(path + ".tmp-4242-0", "left by a killed writer");
        // Both modes are set explicitly so that another user can enter the folder and read the
        // file whatever the umask.
        fs::permissions(folder.path(), fs::perms(0755));
        fs::permissions(path, fs::perms(0644));
        if (c.access == Access::lockFileIsAFolder) fs::create_directory(path + ".lock");
        // The folder is open to new files from other users, so the lock file, which its mode
        // closes to writing, is what stops the write. That mode also stops the owner when the
        // tests do not run as root.
        if (c.access == Access::otherUserWithAForeignLockFile) {
            writeText(path + ".lock", "");
            fs::permissions(path + ".lock", fs::perms(0444));
            fs::permissions(store, fs::perms(0777));
        }
        if (c.access == Access::otherUserInAReadOnlyFolder) fs::permissions(store, fs::perms(0555));
        const bool otherUser = c.access == Access::otherUserInAReadOnlyFolder
                               || c.access == Access::otherUserWithAForeignLockFile;

        testing::internal::CaptureStderr();
        const Outcome outcome = otherUser ? readWriteReadAsAnotherUser(path) : readWriteRead(path);
        const std::string said = testing::internal::GetCapturedStderr();
        // Gives back write permission before the checks, so that the folder can be emptied
        // afterwards.
        fs::permissions(store, fs::perms(0755));

        EXPECT_EQ(outcome.rate, c.rate);
        EXPECT_EQ(outcome.written, c.writable);
        if (!c.writable) {
            EXPECT_EQ(fileText(path), c.bytes) << "left as it was";
            continue;
        }
        EXPECT_EQ(outcome.writtenValue, 7u);
        EXPECT_EQ(SettingsFile(path).readNumber(kKey, "MidiCC-Rate"), c.rate) << "carried over";
        EXPECT_FALSE(fs::exists(path + ".tmp-4242-0")) << "stale temporary file removed";
        EXPECT_EQ(fs::exists(path + ".bad-1"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(fileText(path + ".bad-1"), c.bytes);
            EXPECT_NE(said.find(path + ".bad-1"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST_F(SettingsFileTest, AHeldLockFailsWritesSoonAndNeverStopsReads)
{
    // Also leaves the lock file behind, which the open below needs, as it has no O_CREAT.
    ASSERT_TRUE(store.writeNumber(kKey, "MidiCC-Rate", 5));
    // A stalled process holding the lock: flock separates open files, so one
    // of our own stands for it.
    const int holder = ::open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    const auto started = std::chrono::steady_clock::now();
    // launch::async starts a thread at once; a deferred task would not run until get and could not
    // be timed.
    auto write = std::async(std::launch::async, [&] { return store.writeNumber(kKey, "MidiCC-Rate", 6); });
    auto read = std::async(std::launch::async, [&] { return store.readNumber(kKey, "MidiCC-Rate"); });
    // A first read of a key normally adds its line to the file; with the lock held it must still
    // answer 0 in time.
    auto firstUse = std::async(std::launch::async, [&] { return store.readNumber("Software\\Other", "x"); });
    // These limits bound a hanging run, to 5 seconds in all; the real demand is the one second
    // checked below.
    const bool settled = write.wait_for(std::chrono::seconds(3)) == std::future_status::ready
                         && read.wait_for(std::chrono::seconds(1)) == std::future_status::ready
                         && firstUse.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(holder);  // lets a hanging access finish, so that a failure ends the test
    ASSERT_TRUE(settled) << "an access waited for the lock without bound";
    EXPECT_FALSE(write.get());
    EXPECT_EQ(read.get(), 5u);
    EXPECT_EQ(firstUse.get(), 0u);
    EXPECT_LT(waited, std::chrono::seconds(1));

    EXPECT_TRUE(store.writeNumber(kKey, "MidiCC-Rate", 6)) << "free again";
    EXPECT_EQ(store.readNumber(kKey, "MidiCC-Rate"), 6u);
}

constexpr int kWriters = 4;
// Must stay at 1000 or below: the number written is writer * 1000 + value, so writer 2 stores 2007
// for value 7 and the ranges do not overlap.
constexpr int kValuesPerWriter = 20;

std::string writerValueName(int writer, int value)
{
    return "writer " + std::to_string(writer) + " value " + std::to_string(value);
}

bool writeOwnValues(const std::string& path, int writer)
{
    const SettingsFile store(path);
    bool allWritten = true;
    // The &= does not cut the loop short, so one refused write still lets the rest run.
    for (int value = 0; value < kValuesPerWriter; ++value)
        allWritten &= store.writeNumber(kKey, writerValueName(writer, value), std::uint32_t(writer * 1000 + value));
    return allWritten;
}

void expectEveryWriterValue(const std::string& path, int writerCount)
{
    const SettingsFile store(path);
    for (int writer = 0; writer < writerCount; ++writer)
        for (int value = 0; value < kValuesPerWriter; ++value)
            EXPECT_EQ(store.readNumber(kKey, writerValueName(writer, value)), std::uint32_t(writer * 1000 + value))
                << writerValueName(writer, value);
}

TEST_F(SettingsFileTest, ConcurrentThreadsThroughTheFileAndALinkLoseNoValue)
{
    // Half the writers reach the store through a link from another folder,
    // made before the store exists; the link stays a link.
    const std::string link = folder.file("link.reg");
    std::filesystem::create_symlink(path, link);
    std::vector<std::thread> threads;
    // Each thread sets its own element and the main thread reads them after join, so no lock is
    // needed. Plain bools, because neighbours in a vector<bool> may share a byte.
    bool written[kWriters] = {};
    for (int writer = 0; writer < kWriters; ++writer)
        threads.emplace_back([&, writer] { written[writer] = writeOwnValues(writer % 2 ? link : path, writer); });
    for (std::thread& thread : threads) thread.join();
    for (bool ok : written) EXPECT_TRUE(ok);
    expectEveryWriterValue(path, kWriters);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(SettingsFileTest, ConcurrentProcessesLoseNoValue)
{
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // _exit keeps the child from running the fixture's destructors and the rest of the test
        // program.
        if (child == 0) _exit(writeOwnValues(path, writer) ? 0 : 1);
        children.push_back(child);
    }
    // Waiting starts after the last fork, so that the writers can overlap.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectEveryWriterValue(path, kWriters);
}

}  // namespace
