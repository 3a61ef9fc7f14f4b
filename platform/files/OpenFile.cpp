/*
 * Opens files for reading under two separate checks: that the opened thing is a regular file, and
 * that a path, with its links resolved, stays inside a folder. Neither calls the other; a caller
 * that needs both makes both calls. Failures come back as message text, not as exceptions for a
 * missing or unreadable file.
 */
#include "files/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

OpenedFile openRegularFile(const std::filesystem::path& file) {
    OpenedFile out;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.error = file.string() + ": cannot open the file (" + std::strerror(errno) + ")";
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = file.string() + ": cannot read the file (" + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        out.error = file.string() + ": is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        out.error = file.string() + ": is not a regular file";
    } else {
        // Reads of a regular file do not block anyway; the flag is dropped so nothing later trips on it.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            out.fd = fd;
            return out;
        }
        // The message is built before the close below, which may change errno.
        out.error = file.string() + ": cannot read the file (" + std::strerror(errno) + ")";
    }
    ::close(fd);
    return out;
}

std::string outsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return {};  // nothing there to follow: opening it says what is wrong
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return {};
    const std::filesystem::path rel = real.lexically_relative(base);
    // Looks at the first path component only. With base /a/clips, /a/clips/x.wav gives "x.wav" and
    // passes, while /a/other.wav gives "../other.wav" and is refused.
    if (!rel.empty() && *rel.begin() != ".." && !rel.is_absolute()) return {};
    return file.string() + ": leads outside its folder " + folder.string() + " (to " + real.string() + ")";
}

}  // namespace engine
