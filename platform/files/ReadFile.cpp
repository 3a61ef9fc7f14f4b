/*
 * Reads a descriptor to its end in 64 KB blocks, stopping with an error once a size limit is
 * passed. The path version opens the file, hands the descriptor to the same loop and closes it
 * again; on failure the text is left empty.
 */
#include "files/ReadFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/OpenFile.h"

namespace engine {

bool readOpenFile(int fd, const std::string& name, size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = name + ": cannot read the file (" + std::strerror(errno) + ")";
            text.clear();
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
        // Checked after each block, so a file of exactly maxBytes passes and the text overshoots
        // the limit by at most one buffer.
        if (text.size() > maxBytes) {
            error = name + ": the file is larger than the " + std::to_string(maxBytes) + " bytes it may be";
            text.clear();
            return false;
        }
    }
}

bool readTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
    const OpenedFile opened = openRegularFile(file);
    if (opened.fd < 0) {
        error = opened.error;
        text.clear();
        return false;
    }
    const bool ok = readOpenFile(opened.fd, file.string(), maxBytes, text, error);
    ::close(opened.fd);
    return ok;
}

}  // namespace engine
