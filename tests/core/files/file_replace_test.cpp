/*
 * Tests the file helpers: whole-file replacement, checks on whether an output path can be written,
 * file locking and size-bounded reads. replaceFile writes through a symlink into its target and
 * keeps the target's permission bits. It uses no link planted at the temporary names. A
 * FileReplacement dropped before finishing removes its temporary file. FileLock makes a second
 * thread wait until the first releases, and it tells when the locked file has since been replaced.
 * Each test works inside its own ScratchDir.
 */
#include "file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/scratch_dir.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Reads in binary mode so bytes compare unchanged; a file that cannot be opened yields an empty
// string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

int entriesIn(const fs::path& dir) {
    int n = 0;
    // directory_iterator skips "." and "..", so this counts the real entries, symlinks included.
    for (const auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
    return n;
}

TEST(ReplaceFile, FollowsALinkKeepsTheModeAndIgnoresPlantedNames) {
    ScratchDir dir;
    fs::create_directory(dir / "real");
    writeAll(dir / "real/p.vrb", "old");
    ::chmod((dir / "real/p.vrb").c_str(), 0640);
    fs::create_symlink("real/p.vrb", dir / "p.vrb");
    // The fixed temporary name of old: a link planted there is never used.
    writeAll(dir / "victim.txt", "victim");
    // Links to victim.txt are planted at both candidate temporary names: beside the link and
    // beside its target.
    fs::create_symlink(dir / "victim.txt", dir / "p.vrb.tmp");
    fs::create_symlink(dir / "victim.txt", dir / "real/p.vrb.tmp");

    std::string error;
    ASSERT_TRUE(replaceFile(dir / "p.vrb", "new", &error)) << error;
    // The link itself survives; the new content lands in the file it points to.
    EXPECT_TRUE(fs::is_symlink(dir / "p.vrb"));
    EXPECT_EQ(readAll(dir / "real/p.vrb"), "new");
    EXPECT_EQ(fs::status(dir / "real/p.vrb").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(readAll(dir / "victim.txt"), "victim");
    // No temporary file is left beside the target.
    EXPECT_EQ(entriesIn(dir / "real"), 2);  // p.vrb and the planted link, nothing else
}

TEST(ReplaceFile, RefusesWhatIsNoFileAndLeavesNothingBehind) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    std::string error;
    EXPECT_FALSE(replaceFile(dir / "folder", "x", &error));
    // The folder case has its own wording, while a missing parent folder reports the system's
    // error text.
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_FALSE(replaceFile(dir / "missing/x.txt", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    {
        // Abandoned: the temporary file goes, the target never appears.
        FileReplacement half;
        // open creates the temporary file that path() names. Leaving the scope without finishing
        // removes it, as the count below checks.
        ASSERT_TRUE(half.open(dir / "half.txt"));
        ASSERT_TRUE(half.write("partial"));
        EXPECT_TRUE(fs::exists(half.path()));
    }
    EXPECT_EQ(entriesIn(dir.path()), 1);  // only the folder
}

TEST(OutputPath, NamesWhyItCannotBeWritten) {
    ScratchDir dir;
    // An empty string means the path can be written: a new file in an existing folder is fine.
    EXPECT_EQ(outputPathProblem(dir / "new.txt"), "");
    EXPECT_EQ(outputPathProblem(dir.path()), "it is a folder");
    // /dev/null is a character device, so it is refused as not regular.
    EXPECT_EQ(outputPathProblem("/dev/null"), "it is not a regular file");
    EXPECT_EQ(outputPathProblem(dir / "no/such.txt"), "No such file or directory");
    writeAll(dir / "a.txt", "a");
    fs::create_symlink("a.txt", dir / "b.txt");
    // The link b.txt resolves to a.txt. A path with no file behind it is never the same file.
    EXPECT_TRUE(sameFile(dir / "a.txt", dir / "b.txt"));
    EXPECT_FALSE(sameFile(dir / "a.txt", dir / "new.txt"));
}

// A second locker waits while the first reads, replaces and releases, and
// then holds the new file, not the one that was replaced.
TEST(FileLock, SerializesChangesAcrossAReplacement) {
    ScratchDir dir;
    const fs::path path = dir / "p.vrb";
    writeAll(path, "1");
    FileLock first;
    ASSERT_TRUE(first.lock(path));
    EXPECT_TRUE(first.holds(path));

    // Atomic because the second thread writes it while the main thread reads it.
    std::atomic<bool> secondLocked{false};
    std::string seenBySecond;
    std::thread second([&] {
        FileLock lock;
        ASSERT_TRUE(lock.lock(path));
        secondLocked = true;
        EXPECT_TRUE(lock.holds(path));
        seenBySecond = readAll(path);
        ASSERT_TRUE(replaceFile(path, seenBySecond + "3"));
    });
    // 200 ms gives the second thread time to reach lock(); it must still be blocked then.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondLocked);
    // Appends "2" while holding the lock. The path then names a new file, no longer the one that
    // was locked.
    ASSERT_TRUE(replaceFile(path, readAll(path) + "2"));
    EXPECT_FALSE(first.holds(path));  // the file it locked was replaced
    // Releasing lets the second thread lock the new file, read "12" and write "123".
    first.unlock();
    second.join();
    EXPECT_EQ(seenBySecond, "12");
    EXPECT_EQ(readAll(path), "123");

    FileLock none;
    // Locking a path with no file succeeds but holds nothing.
    EXPECT_TRUE(none.lock(dir / "absent.vrb"));  // nothing there to protect
    EXPECT_FALSE(none.locked());
}

TEST(ReadWholeFile, ReadsOnlyRegularFilesWithinTheLimit) {
    ScratchDir dir;
    writeAll(dir / "a.txt", "abc");
    std::string text;
    // The limit is inclusive: a 3-byte file is read under a limit of 3 and refused under 2.
    EXPECT_EQ(readWholeFile(dir / "a.txt", 3, text), ReadFileStatus::Read);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(readWholeFile(dir / "a.txt", 2, text), ReadFileStatus::TooLarge);
    EXPECT_EQ(readWholeFile(dir / "none.txt", 10, text), ReadFileStatus::NotOpened);
    EXPECT_EQ(readWholeFile(dir.path(), 10, text), ReadFileStatus::NotRegular);
    // A device is refused even though it could be opened.
    EXPECT_EQ(readWholeFile("/dev/zero", 10, text), ReadFileStatus::NotRegular);
    // After the failed reads, text no longer holds the earlier "abc".
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace vrb
