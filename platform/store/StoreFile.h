#pragma once
// Where the progress store keeps its values: one small file, read once at
// start-up and replaced whole on each save. The store itself only keeps
// values and decides when to save; the system layer implements this on the
// platform's files (system/ProgressFile.h), so the engine core makes no
// operating-system calls.
#include <cstddef>
#include <string>

namespace engine {

struct StoreFileRead {
    enum class Status { Missing, Read, Unreadable };
    Status status = Status::Missing;
    std::string text;
    std::string error;  // why it could not be read
};

class StoreFile {
public:
    virtual ~StoreFile() = default;

    // The file's name, for messages.
    virtual std::string name() const = 0;
    // Empty when this process may replace the file; otherwise why it may not
    // (another copy of the game holds the folder, the folder cannot be written).
    virtual std::string cannotWrite() const = 0;

    // Reads the whole file; a file larger than `maxBytes` is Unreadable.
    virtual StoreFileRead read(size_t maxBytes) = 0;
    // Replaces the file atomically with `data` and flushes it to the disk.
    // Called from one thread at a time (the store's writer or a flush).
    virtual bool replace(const std::string& data, std::string& error) = 0;
    // Keeps `text` (the file as it was read) in a new file beside it, once,
    // before a save replaces it. Returns the copy's name in `keptAs`.
    virtual bool keepAside(const std::string& text, std::string& keptAs, std::string& error) = 0;
};

}  // namespace engine
