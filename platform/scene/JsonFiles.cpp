#include "scene/JsonFiles.h"

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "scene/SceneLoader.h"

namespace engine {

namespace {

struct Kept {
    FileStamp stamp;
    std::shared_ptr<const nlohmann::json> doc;
};

struct Cache {
    std::mutex lock;
    std::map<std::filesystem::path, Kept> files;
};

Cache& cache() {
    static Cache c;
    return c;
}

// A file written moments before it was read may be written again within the
// same tick of the file system's clock, leaving its stamp as it was: such a
// file is parsed every time rather than kept.
constexpr auto kSettled = std::chrono::seconds(2);

bool settled(const FileStamp& s) { return s.written < std::filesystem::file_time_type::clock::now() - kSettled; }

}  // namespace

bool fileStamp(const std::filesystem::path& file, FileStamp& stamp) {
    std::error_code e1, e2;
    stamp.written = std::filesystem::last_write_time(file, e1);
    stamp.bytes = std::filesystem::file_size(file, e2);
    return !e1 && !e2;
}

std::shared_ptr<const nlohmann::json> cachedJsonFile(const std::filesystem::path& file) {
    FileStamp stamp;
    if (!fileStamp(file, stamp)) return nullptr;
    Cache& c = cache();
    std::lock_guard hold(c.lock);
    auto it = c.files.find(file);
    return it != c.files.end() && it->second.stamp == stamp ? it->second.doc : nullptr;
}

std::shared_ptr<const nlohmann::json> sharedJsonFile(const std::filesystem::path& file) {
    if (auto doc = cachedJsonFile(file)) return doc;
    FileStamp stamp;
    const bool stamped = fileStamp(file, stamp);
    // Parsed outside the lock: a worker parsing the next level does not hold up the frame.
    auto doc = std::make_shared<const nlohmann::json>(parseJsonFile(file));
    if (stamped && settled(stamp)) {
        Cache& c = cache();
        std::lock_guard hold(c.lock);
        c.files[file] = Kept{stamp, doc};
    }
    return doc;
}

}  // namespace engine
