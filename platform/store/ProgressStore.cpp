#include "store/ProgressStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "log/Log.h"

namespace engine {
namespace {

using nlohmann::json;

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Write a temporary file, flush it to the disk, then rename it over the old
// one and flush the folder: a crash at any point leaves either the old file or
// the new one, never a mix.
bool replaceAtomically(const std::filesystem::path& target, const std::string& data, std::string& error) {
    const std::filesystem::path temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create ") + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        error = std::string("cannot write ") + temp.string() + ": " + std::strerror(savedErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = std::string("cannot replace ") + target.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return std::to_string(ms);
}

}  // namespace

ProgressStore::ProgressStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) load();
}

ProgressStore::~ProgressStore() {
    flush();
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
}

std::filesystem::path ProgressStore::file() const { return folder_.empty() ? folder_ : folder_ / kFileName; }

int ProgressStore::getInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void ProgressStore::setInt(const std::string& key, int value) {
    auto [it, inserted] = ints_.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = value;
    }
    dirty_ = true;
}

float ProgressStore::getFloat(const std::string& key, float defaultValue) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? defaultValue : it->second;
}

void ProgressStore::setFloat(const std::string& key, float value) {
    auto [it, inserted] = floats_.try_emplace(key, value);
    if (!inserted) {
        if (std::memcmp(&it->second, &value, sizeof value) == 0) return;
        it->second = value;
    }
    dirty_ = true;
}

void ProgressStore::deleteAll() {
    if (ints_.empty() && floats_.empty()) return;
    ints_.clear();
    floats_.clear();
    dirty_ = true;
}

void ProgressStore::tick(double now) {
    if (backgroundFailed_.exchange(false)) dirty_ = true;  // try again with the values as they are now
    if (!dirty_ || folder_.empty() || now - lastFlush_ < kFlushInterval) return;
    lastFlush_ = now;
    std::string data = serialize();
    dirty_ = false;
    {
        std::lock_guard lock(mutex_);
        queued_ = std::move(data);
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_all();
}

void ProgressStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || queued_; });
        if (!queued_) return;  // stopping, nothing left
        std::string data = std::move(*queued_);
        queued_.reset();
        writing_ = true;
        lock.unlock();
        const bool ok = writeFile(data);
        lock.lock();
        writing_ = false;
        if (!ok) backgroundFailed_ = true;
        wake_.notify_all();
    }
}

void ProgressStore::waitForWrites() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !writing_ && !queued_; });
}

std::string ProgressStore::serialize() const {
    json doc;
    doc["version"] = 1;
    doc["ints"] = json::object();
    doc["floats"] = json::object();
    for (const auto& [k, v] : ints_) doc["ints"][k] = v;
    for (const auto& [k, v] : floats_) {
        // JSON has no NaN or infinity: such a value is written as null and read back as the default.
        if (std::isfinite(v))
            doc["floats"][k] = v;
        else
            doc["floats"][k] = nullptr;
    }
    return doc.dump(1) + "\n";
}

bool ProgressStore::writeFile(const std::string& data) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string error;
    if (!replaceAtomically(file(), data, error)) {
        spdlog::error("progress store: {}", error);
        return false;
    }
    return true;
}

bool ProgressStore::flush() {
    if (folder_.empty()) return true;
    if (!dirty_) {
        // The latest values may still be on their way to disk from the periodic write.
        waitForWrites();
    }
    if (backgroundFailed_.exchange(false)) dirty_ = true;
    if (!dirty_) return true;
    const std::string data = serialize();
    {
        // A copy still waiting is older than this one: drop it, and let a write under way finish first.
        std::unique_lock lock(mutex_);
        queued_.reset();
        wake_.wait(lock, [this] { return !writing_; });
        writing_ = true;
    }
    const bool ok = writeFile(data);
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
    wake_.notify_all();
    if (ok) dirty_ = false;
    return ok;
}

void ProgressStore::load() {
    const std::filesystem::path path = file();
    std::error_code ec;
    std::filesystem::remove(path.string() + ".tmp", ec);  // left over from an interrupted write
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // fresh installation
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    std::string problem;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    try {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("ints") || !doc.contains("floats") || !doc["ints"].is_object() ||
            !doc["floats"].is_object())
            throw std::runtime_error("it does not hold the 'ints' and 'floats' tables");
        for (const auto& [k, v] : doc["ints"].items()) {
            if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
                v.get<long long>() > std::numeric_limits<int>::max())
                throw std::runtime_error("the int key '" + k + "' does not hold a 32-bit integer");
            ints[k] = v.get<int>();
        }
        for (const auto& [k, v] : doc["floats"].items()) {
            if (v.is_null()) continue;
            if (!v.is_number()) throw std::runtime_error("the float key '" + k + "' does not hold a number");
            floats[k] = v.get<float>();
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        ints_ = std::move(ints);
        floats_ = std::move(floats);
        return;
    }
    in.close();
    setAside_ = path.string() + ".corrupt-" + timestamp();
    std::filesystem::rename(path, setAside_, ec);
    if (ec) setAside_.clear();
    spdlog::warn("progress store: {} is unreadable ({}); it was kept as {} and the game starts from defaults",
                 path.string(), problem, setAside_.empty() ? std::string("is") : setAside_.string());
}

}  // namespace engine
