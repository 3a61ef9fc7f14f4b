/*
 * Writes a string to a file through a table of system calls that can be swapped at run time, since
 * fileCalls() returns a mutable reference to one shared instance.
 */
#include "files/WriteFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

FileCalls& fileCalls() {
    static FileCalls calls{systemOpen, ::write, ::fsync, ::close, ::rename};
    return calls;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = fileCalls().write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // a device that takes nothing would loop for ever
            errno = EIO;
            return false;
        }
        // A write may take only part of the data: if 4096 of 10000 bytes go through, the next
        // round offers the remaining 5904.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeWholeFile(const std::filesystem::path& file, const std::string& data, std::string& error) {
    const int fd = fileCalls().open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data);
    // Kept now because the close may overwrite errno. A close that fails after good writes also
    // counts as failure, as some systems report write errors only then.
    int saved = errno;
    if (fileCalls().close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) error = "cannot write " + file.string() + ": " + std::strerror(saved);
    return ok;
}

}  // namespace engine
