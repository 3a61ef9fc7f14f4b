#pragma once
// Opens a file for reading only if it is a regular file. The open itself never
// blocks: a FIFO or a device put in place of a save file, a scene or a clip
// would otherwise stall the game for good before a word is said. The type is
// checked on the opened file, so it cannot change between check and read.
#include <filesystem>
#include <string>

namespace engine {

struct OpenedFile {
    int fd = -1;           // open for blocking reads; -1 on failure
    bool missing = false;  // nothing at the path (an error too)
    std::string error;     // names the file and what is wrong
};

// The caller closes `fd` (::close) once it is done.
OpenedFile openRegularFile(const std::filesystem::path& file);

// Empty when `file`, its symbolic links followed, lies inside `folder`;
// otherwise the message naming the file. A link that leads out of its folder
// would let a shared scene or prefab folder read any file of the machine.
std::string outsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace engine
