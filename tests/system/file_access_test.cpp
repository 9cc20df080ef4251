// Whole-file reading and the crash-safe replacement of files.
#include <algorithm>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/posix/file_access.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The folder's entries, to see that no temporary file is left behind.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadFileBytes, ReadsAtMostTheLimitAndNothingWhenItDoesNotOpen)
{
    TempFolder folder;
    writeText(folder.file("bank"), "0123456789");
    // A file longer than the limit is cut to its first bytes, not refused.
    EXPECT_EQ(readFileBytes(folder.file("bank"), 4), bytesOf("0123"));
    EXPECT_EQ(readFileBytes(folder.file("bank"), 9648), bytesOf("0123456789"));
    writeText(folder.file("empty"), "");
    // An empty file gives an empty vector, which differs from the nullopt of a file that does not
    // open.
    EXPECT_EQ(readFileBytes(folder.file("empty"), 9648), bytesOf(""));
    EXPECT_EQ(readFileBytes(folder.file("missing"), 9648), std::nullopt);
    EXPECT_EQ(readFileBytes(folder.path(), 9648), std::nullopt);  // a folder is not a file
}

TEST(ReplaceFileAtomically, CreatesOrReplacesKeepingThePermissions)
{
    TempFolder folder;
    const std::string path = folder.file("Vexmora.bnk");
    ASSERT_TRUE(replaceFileAtomically(path, bytesOf("first")));
    EXPECT_EQ(fileText(path), "first");
    ::chmod(path.c_str(), 0640);
    // A new file usually starts as 0644 or 0600, so 0640 surviving shows that the replacement took
    // over the old file's mode.
    ASSERT_TRUE(replaceFileAtomically(path, bytesOf("second, longer")));
    EXPECT_EQ(fileText(path), "second, longer");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"Vexmora.bnk"});
}

TEST(ReplaceFileAtomically, ReplacesTheFileALinkPointsTo)
{
    TempFolder folder;
    writeText(folder.file("real.bnk"), "old");
    fs::create_symlink(folder.file("real.bnk"), folder.file("link.bnk"));
    // Renaming a new file over the link's own path would turn the link into a plain file and leave
    // real.bnk with the old text.
    ASSERT_TRUE(replaceFileAtomically(folder.file("link.bnk"), bytesOf("new")));
    EXPECT_TRUE(fs::is_symlink(folder.file("link.bnk")));
    EXPECT_EQ(fileText(folder.file("real.bnk")), "new");
}

TEST(ReplaceFileAtomically, FailsWithoutAFolderOrOverAFolder)
{
    TempFolder folder;
    // A missing parent folder makes the call fail; it is not created on the way.
    EXPECT_FALSE(replaceFileAtomically(folder.file("missing/Vexmora.bnk"), bytesOf("bytes")));
    fs::create_directory(folder.file("taken"));
    EXPECT_FALSE(replaceFileAtomically(folder.file("taken"), bytesOf("bytes")));
    EXPECT_TRUE(fs::is_directory(folder.file("taken")));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"taken"});
}

// A write that fails halfway (here: the process may not write files that
// large) leaves the old file whole and no temporary file behind. It runs in a
// child process, which alone gets the limit.
TEST(ReplaceFileAtomically, AFailedWriteLeavesTheOldFileIntact)
{
    TempFolder folder;
    const std::string path = folder.file("Vexmora.bnk");
    writeText(path, "the old bank");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Left at its default action, SIGXFSZ would kill the child at the limit; ignored, it lets
        // the write fail with EFBIG, an error the code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit lies below the 9648 bytes to write, so the first 4096 fit and the rest do not.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 0 means that the replacement reported failure, as it should. _exit leaves out
        // destructors and exit handlers, so the child does not tear down the parent's folder or
        // test state.
        _exit(replaceFileAtomically(path, std::vector<std::uint8_t>(9648, 0xab)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the replacement did not report the failure";
    EXPECT_EQ(fileText(path), "the old bank");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"Vexmora.bnk"});
}

TEST(CreateFolders, CreatesMissingParentsAndRefusesAFileInTheWay)
{
    TempFolder folder;
    EXPECT_TRUE(createFolders(folder.file("a/b/c")));
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/c")));
    // Folders that already exist count as success.
    EXPECT_TRUE(createFolders(folder.file("a/b/c")));
    writeText(folder.file("file"), "");
    EXPECT_FALSE(createFolders(folder.file("file/sub")));
}

}  // namespace
