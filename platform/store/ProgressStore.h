#pragma once
// The persistent key-value store of 32-bit ints and floats. Reads and writes
// work on an in-memory map; the store writes itself to one small file,
// replaced atomically, at most about once a second while it has unsaved
// changes, and at once when `flush` is called (scene load, background, quit).
//
// The periodic write goes to a background thread, so the disk's flush never
// stalls a frame; `flush` writes on the calling thread and returns once the
// values are on the disk.
//
// A missing file means a fresh installation. An unreadable, truncated or
// corrupt file is moved aside, reported once in the log, and the store starts
// from its defaults.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

// Replaces `target` with `data` so that a crash leaves the old file or the new
// one, never a mix (the settings file is written the same way). Returns false
// with the reason in `error`.
bool replaceAtomically(const std::filesystem::path& target, const std::string& data, std::string& error);

class ProgressStore {
public:
    static constexpr double kFlushInterval = 1.0;
    static constexpr const char* kFileName = "progress.json";

    // An empty folder keeps the store in memory only (tests).
    explicit ProgressStore(std::filesystem::path folder = {});
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    void setFloat(const std::string& key, float value);
    void deleteAll();

    // Hands a copy to the background writer if dirty and at least
    // kFlushInterval passed since the last write.
    void tick(double nowSeconds);
    // Writes now if dirty. Returns false (and logs) when the write failed;
    // the values stay in memory and the next flush tries again.
    bool flush();

    // Returns once the background writer has nothing left to write.
    void waitForWrites();

    bool dirty() const { return dirty_; }
    const std::map<std::string, int>& ints() const { return ints_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    std::filesystem::path file() const;
    // Where a corrupt file was moved to at start-up, if it was.
    const std::filesystem::path& setAside() const { return setAside_; }

private:
    void load();
    std::string serialize() const;
    bool writeFile(const std::string& data);
    void writerLoop();

    std::filesystem::path folder_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    bool dirty_ = false;
    double lastFlush_ = -1e9;
    std::filesystem::path setAside_;

    // The background writer: at most one copy waits; a newer one replaces it.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> queued_;
    bool writing_ = false;
    bool stopping_ = false;
    std::atomic<bool> backgroundFailed_{false};
};

}  // namespace engine
