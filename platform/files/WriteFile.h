#pragma once
// Writing files, with every write and the close checked: a full disk, a
// read-only folder or a device that refuses the bytes is an error naming the
// file, never a run that says it succeeded.
//
// The system calls go through `fileCalls()`, the file layer's seam: a test
// replaces one to see the steps of a write (the flush to the disk of the
// progress file) or to make one fail.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace engine {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use; the system's own unless a test put others in.
FileCalls& fileCalls();

// Writes all of `data` to `fd`, retrying short and interrupted writes; false with errno set.
bool writeAll(int fd, const std::string& data);

// Creates or truncates `file` and writes `data` into it, closing it checked.
// False, with `error` naming the file and the reason.
bool writeWholeFile(const std::filesystem::path& file, const std::string& data, std::string& error);

}  // namespace engine
