/*
 * Writes files by replacement and reads them with a size limit. FileReplacement creates a hidden
 * temporary file beside the target, takes the data through write(), then commit() copies the
 * target's mode, optionally syncs, and renames the temporary over the target. A failure, or
 * destruction before commit, runs abandon(), which removes the temporary; host_, when set, is told
 * when a temporary appears and when it goes. FileLock holds an advisory flock on the inode the
 * path names, and checks it again after waiting because a replacement puts a new inode under the
 * same name.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "host.h"

namespace vrb {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The mode a new file gets: 0666 less the umask. The umask can only be read
// by setting it, so it is set back at once.
mode_t newFileMode() {
    // With a umask of 022 this gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

fs::path resolveFileLinks(const fs::path& path) {
    fs::path current = path;
    // A chain longer than this is a loop; the last name is used as it is.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec)) return current;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a link and its target compare equal; false when either cannot be
    // stat'ed.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// An empty result means the path can be written by replacement. An existing target must be a
// regular file, and its folder must exist, be a directory and allow writing and search, which
// creating the temporary and renaming over the target need.
std::string outputPathProblem(const fs::path& path) {
    const fs::path real = resolveFileLinks(path);
    struct stat st {};
    if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    }
    fs::path folder = real.parent_path();
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) != 0) return reason(errno);
    if (!S_ISDIR(st.st_mode)) return reason(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return reason(errno);
    return std::string();
}

// ---- FileReplacement ----

FileReplacement::~FileReplacement() {
    abandon();
}

bool FileReplacement::open(const fs::path& target, std::string* error) {
    abandon();
    target_ = resolveFileLinks(target);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        setError(error, "cannot replace '" + target.string() + "': " +
                            (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
        return false;
    }
    fs::path folder = target_.parent_path();
    // The temporary sits in the target's folder, so the rename in commit stays on one file system;
    // "/data/p.vrb" gives "/data/.p.vrb.XXXXXX".
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                          target_.filename().string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file exclusively (O_EXCL) under a name of its own,
    // so an existing file or link of that name is never followed.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        setError(error, "cannot create a temporary file beside '" + target.string() +
                            "': " + reason(errno));
        return false;
    }
    temporary_ = name.data();
    if (host_) host_->temporaryFile(temporary_, true);
    return true;
}

bool FileReplacement::write(std::string_view text, std::string* error) {
    const char* p = text.data();
    std::size_t left = text.size();
    // write may take only part of the data or be interrupted, so the loop continues until every
    // byte is written.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot write '" + target_.string() + "': " + reason(errno));
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileReplacement::commit(std::string* error, Sync sync) {
    if (fd_ < 0) {
        setError(error, "cannot write '" + target_.string() + "'");
        return false;
    }
    struct stat st {};
    // An existing target's permission bits, including the set-id and sticky bits, carry over; a
    // new file gets 0666 less the umask.
    const mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    // fsync before the rename means the name never points at data that is not yet on disk.
    if (::fchmod(fd_, mode) != 0 || (sync == Sync::Yes && ::fsync(fd_) != 0)) {
        setError(error, "cannot write '" + target_.string() + "': " + reason(errno));
        abandon();
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        setError(error, "cannot write '" + target_.string() + "': " + reason(errno));
        abandon();
        return false;
    }
    // On any failure up to here the target is untouched, and abandon removes the temporary.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        setError(error, "cannot replace '" + target_.string() + "': " + reason(errno));
        abandon();
        return false;
    }
    // After the rename the temporary's name is gone, so it is cleared to stop abandon from
    // unlinking it later.
    if (host_) host_->temporaryFile(temporary_, false);
    temporary_.clear();
    if (sync == Sync::No) return true;
    // The rename itself lasts once the folder is synced.
    fs::path folder = target_.parent_path();
    // Syncing the folder is done only when it can be opened, and its result is not checked.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileReplacement::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        if (host_) host_->temporaryFile(temporary_, false);
        temporary_.clear();
    }
}

bool replaceFile(const fs::path& path, std::string_view text, std::string* error, Host* host) {
    FileReplacement file(host);
    // Short-circuits at the first failing step, whose message is left in error; the destructor
    // then removes any temporary.
    return file.open(path, error) && file.write(text, error) && file.commit(error);
}

// ---- FileLock ----

FileLock::~FileLock() {
    unlock();
}

void FileLock::unlock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
    fd_ = -1;
}

bool FileLock::lock(const fs::path& path, std::string* error) {
    unlock();
    const fs::path real = resolveFileLinks(path);
    for (;;) {
        // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
        const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            // Success with no lock held: fd_ stays -1, so holds() is false.
            if (errno == ENOENT) return true;  // nothing there to protect yet
            setError(error, "cannot lock '" + path.string() + "': " + reason(errno));
            return false;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return true;  // not a file we would replace; the reader refuses it
        }
        int r;
        do {
            r = ::flock(fd, LOCK_EX);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            setError(error, "cannot lock '" + path.string() + "': " + reason(errno));
            ::close(fd);
            return false;
        }
        // A writer may have put a new file in place while we waited: the
        // lock must be on the file the path names now.
        struct stat now {};
        // The lock counts only if the path still names the locked inode; otherwise the loop opens
        // the new file and locks that.
        if (::stat(real.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
}

bool FileLock::holds(const fs::path& path) const {
    if (fd_ < 0) return false;
    struct stat held {};
    struct stat now {};
    // False after unlock, or once a rename has put another inode under the path.
    return ::fstat(fd_, &held) == 0 && ::stat(resolveFileLinks(path).c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

// ---- Reading ----

ReadFileStatus readWholeFile(const fs::path& path, std::uint64_t limit, std::string& out) {
    out.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ReadFileStatus::NotOpened;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadFileStatus::NotOpened;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadFileStatus::NotRegular;
    }
    // The size from fstat rejects a file over the limit before anything is read: with a limit of
    // 100, a 150-byte file returns TooLarge at once.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return ReadFileStatus::TooLarge;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadFileStatus::ReadFailed;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            out.clear();
            return ReadFileStatus::TooLarge;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadFileStatus::Read;
}

const char* readFileStatusText(ReadFileStatus status) {
    switch (status) {
        case ReadFileStatus::Read:
            return "read";
        case ReadFileStatus::NotOpened:
            return "cannot be opened";
        case ReadFileStatus::NotRegular:
            return "not a regular file";
        case ReadFileStatus::TooLarge:
            return "too large";
        case ReadFileStatus::ReadFailed:
            return "read error";
    }
    // Reached only by a value outside the listed statuses.
    return "";
}

}  // namespace vrb
