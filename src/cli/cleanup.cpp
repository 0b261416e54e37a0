#include "cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace vrb::cli {

namespace {

// Fixed storage: the handlers must not allocate. A slot is filled before it
// is marked used and marked unused before it is changed.
constexpr std::size_t kPathBytes = 4096;
constexpr int kTemporarySlots = 16;

struct Slot {
    volatile sig_atomic_t used = 0;
    char path[kPathBytes] = {};
};

Slot scratchSlot;
Slot temporarySlots[kTemporarySlots];

bool fill(Slot& slot, const std::string& path) {
    slot.used = 0;
    if (path.empty() || path.size() >= kPathBytes) return false;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used = 1;
    return true;
}

// Removes the plain files of a folder, then the folder, by system calls
// that are safe in a signal handler.
void removeFolder(const char* path) {
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[8192];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                struct Entry {
                    unsigned long long ino;
                    long long off;
                    unsigned short reclen;
                    unsigned char type;
                    char name[1];
                };
                const auto* e = reinterpret_cast<const Entry*>(buffer + at);
                at += e->reclen;
                if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
                ::unlinkat(dir, e->name, 0);
            }
        }
        ::close(dir);
    }
    ::rmdir(path);
}

void onSignal(int signal) {
    for (Slot& slot : temporarySlots)
        if (slot.used) ::unlink(slot.path);
    if (scratchSlot.used) removeFolder(scratchSlot.path);
    // End by the same signal: it is blocked until the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void installSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Every handled signal is held off while one is being handled.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // A signal the caller ignores stays ignored (an interrupt in a
        // background job; SIGPIPE, whose writes then fail and are reported).
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void setScratchFolder(const std::string& path) {
    if (path.empty()) {
        scratchSlot.used = 0;
        return;
    }
    fill(scratchSlot, path);
}

void trackTemporaryFile(const std::string& path, bool exists) {
    for (Slot& slot : temporarySlots) {
        if (slot.used && path == slot.path) {
            if (!exists) slot.used = 0;
            return;
        }
    }
    if (!exists) return;
    for (Slot& slot : temporarySlots) {
        if (!slot.used) {
            fill(slot, path);
            return;
        }
    }
}

void guardStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// The reason of the first failed write to stdout, 0 while none failed.
static int outputError = 0;

void noteStandardOutputError() {
    const int error = errno;
    if (outputError == 0 && std::ferror(stdout) && error != 0) outputError = error;
}

bool closeStandardOutput() {
    errno = 0;
    bool failed = std::fflush(stdout) != 0;
    int error = errno != 0 ? errno : outputError;
    if (std::ferror(stdout)) failed = true;
    errno = 0;
    if (error == 0) error = outputError;
    if (std::fclose(stdout) != 0) {
        failed = true;
        if (error == 0) error = errno;
    }
    if (!failed) return true;
    std::fprintf(stderr, "vrb: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return false;
}

}  // namespace vrb::cli
