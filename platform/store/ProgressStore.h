#pragma once
// The persistent key-value store of 32-bit ints and floats. Reads and writes
// work on an in-memory map; the store saves itself to its file (StoreFile),
// replaced atomically, at most about once a second while it has unsaved
// changes, at a scene load (both on a background thread), and at once when
// `flush` is called (background, quit).
//
// The periodic write goes to a background thread, so the disk's flush never
// stalls a frame; `flush` writes on the calling thread and returns once the
// values are on the disk.
//
// A missing file means a fresh installation. A file that exists but cannot be
// read (or that another copy of the game holds) is never overwritten: saving
// stays off for the run and `notice` says why; so for a file from a newer
// version of the game, whose keys are read but whose other sections this one
// would lose. A damaged file loses only its bad keys: the file as it was is
// kept aside once, each bad key is reported and takes its default. No save
// writes a file larger than the store reads back. A save that fails is
// reported once per cause and tried again; `lastSaveFailed` tells the caller
// at the end of a run.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/StoreFile.h"
#include "store/StoreFormat.h"

namespace engine {

class ProgressStore {
public:
    static constexpr double kFlushInterval = 1.0;
    static constexpr const char* kFileName = "progress.json";
    // A progress file holds a few dozen keys; anything this large is not one.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Without a file the store keeps its values in memory only (tests).
    explicit ProgressStore(std::unique_ptr<StoreFile> file = nullptr);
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
    // Hands a copy to the background writer now if dirty, whenever the last
    // write was (a scene load): the frame does not wait for the disk.
    void saveInBackground();
    // Writes now if dirty. Returns false when the write failed or saving is
    // off; the values stay in memory and the next flush tries again.
    bool flush();

    // Returns once the background writer has nothing left to write.
    void waitForWrites();

    bool dirty() const { return dirty_; }
    const std::map<std::string, int>& ints() const { return values_.ints; }
    const std::map<std::string, float>& floats() const { return values_.floats; }
    // The file's name; empty for a store in memory.
    std::string fileName() const;
    // Where the damaged file was kept at start-up, if it was.
    const std::filesystem::path& setAside() const { return setAside_; }

    // False when the file could not be read or may not be written this run.
    bool savingEnabled() const { return savingEnabled_; }
    // The last save (periodic or flush) failed and nothing has been saved since.
    bool lastSaveFailed() const { return lastSaveFailed_; }
    // Progress of this run that is not on the disk and will not be: the last
    // save failed, or saving is off and something changed.
    bool progressLost() const { return lastSaveFailed_ || (!savingEnabled_ && changed_); }
    // Why progress is not being saved (the file, the folder, the reason);
    // empty while all is well. The start screen shows it.
    const std::string& notice() const { return notice_; }

private:
    void load();
    void markChanged();
    void saveFailed(const std::string& error);
    void saveWorked();
    void collectBackgroundResult();
    void queueWrite();
    void writerLoop();
    bool write(const std::string& data, std::string& error);  // on the writer thread or in a flush

    std::unique_ptr<StoreFile> file_;
    StoreValues values_;
    bool dirty_ = false;
    bool changed_ = false;
    double lastFlush_ = -1e9;
    std::filesystem::path setAside_;
    bool savingEnabled_ = true;
    bool lastSaveFailed_ = false;
    std::string reportedError_;  // the failure last logged, so each cause is logged once
    std::string notice_;

    // The background writer: at most one copy waits; a newer one replaces it.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // The values as the frame hands them over: lists that keep their storage.
    struct Snapshot {
        std::vector<std::pair<std::string, int>> ints;
        std::vector<std::pair<std::string, float>> floats;
    };
    static constexpr size_t kRoomForKeys = 64;  // a progress file holds a few dozen keys
    Snapshot queued_;
    bool hasQueued_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    // Results of the writer, taken by the main thread at its next tick or flush.
    std::optional<bool> backgroundOk_;
    std::string backgroundError_;
};

}  // namespace engine
