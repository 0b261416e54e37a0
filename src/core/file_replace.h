// Writing a whole file so that a failure never destroys what was there, and
// reading one that may be anything but a plain file.
//
// A replacement is written to a temporary file made exclusively, under a
// unique name, in the real folder of the target (a symlinked target is
// followed to its real file, the link stays). The temporary file is synced,
// given the target's mode (or the mode a new file would get) and renamed
// over the target. Until then the target is as it was; a failure removes the
// temporary file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vrb {

class Host;

// The file a path finally names: symlinks followed, even when the last one
// points to a file that does not exist yet. Relative paths stay relative to
// the current folder. A path that is no link comes back as it is.
std::filesystem::path resolveFileLinks(const std::filesystem::path& path);

// True when a and b name the same existing file (hard links and symlinks
// included).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Why an output path cannot be written, or "" when it looks writable: its
// folder must exist and be writable, and the path must not be a folder or
// another non-regular file. Used to check every output of a command before
// anything is changed.
std::string outputPathProblem(const std::filesystem::path& path);

// One replacement of a file in progress. Open it, write to path() (or
// through fd()), then commit(); destroying it uncommitted removes the
// temporary file. When a host is given it hears of the temporary file
// (Host::temporaryFile) so that a front end can remove it if the process is
// interrupted.
class FileReplacement {
  public:
    explicit FileReplacement(Host* host = nullptr) : host_(host) {}
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file beside the real target; false (error set)
    // when it cannot be made.
    bool open(const std::filesystem::path& target, std::string* error = nullptr);
    // The temporary file's path and its open descriptor (owned here).
    const std::string& path() const { return temporary_; }
    int fd() const { return fd_; }
    // Writes all of text to the descriptor.
    bool write(std::string_view text, std::string* error = nullptr);
    // Whether commit waits for the bytes to reach the disk. A file that can
    // be made again and is checked when read (the positional index) is not
    // worth the wait: after a crash it is at worst refused.
    enum class Sync { Yes, No };
    // Syncs (unless told not to), sets the mode and renames over the
    // target. The descriptor is closed first, so anything written to path()
    // by other means must be flushed and closed before.
    bool commit(std::string* error = nullptr, Sync sync = Sync::Yes);
    // Removes the temporary file (also done by the destructor).
    void abandon();

  private:
    Host* host_;
    std::filesystem::path target_;  // the real target
    std::string temporary_;
    int fd_ = -1;
};

// Writes text (bytes as they are) over path by way of a FileReplacement. On
// failure the previous file is untouched, false is returned and, when error
// is given, it receives what went wrong with its reason.
bool replaceFile(const std::filesystem::path& path, std::string_view text,
                 std::string* error = nullptr, Host* host = nullptr);

// An exclusive advisory lock on a file that is read, changed and written
// back by replacement. Because a replacement puts a new file in place, the
// lock is taken on the file the path names after locking: when the path was
// replaced while waiting, the new file is locked instead. A missing file is
// not locked (there is nothing to lose). Released by the destructor.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Waits for the lock; false (error set) when the file exists but cannot
    // be locked.
    bool lock(const std::filesystem::path& path, std::string* error = nullptr);
    void unlock();
    bool locked() const { return fd_ >= 0; }
    // True when this lock holds the file path now names.
    bool holds(const std::filesystem::path& path) const;

  private:
    int fd_ = -1;
};

enum class ReadFileStatus {
    Read,
    NotOpened,   // missing or unreadable
    NotRegular,  // a folder, a device, a pipe...
    TooLarge,    // more than the limit
    ReadFailed,  // an error while reading
};

// Reads the whole of a regular file of at most limit bytes. Readers of
// project, alphabet, option, keys and script files go through here, so that
// a device or a huge file is refused instead of read until memory runs out.
ReadFileStatus readWholeFile(const std::filesystem::path& path, std::uint64_t limit,
                             std::string& out);

// A short text for a status ("not a regular file", "too large", ...).
const char* readFileStatusText(ReadFileStatus status);

// Sizes beyond which the readers refuse a file.
inline constexpr std::uint64_t kProjectFileLimit = std::uint64_t{2} << 30;  // 2 GiB
inline constexpr std::uint64_t kSmallFileLimit = std::uint64_t{64} << 20;   // 64 MiB

}  // namespace vrb
