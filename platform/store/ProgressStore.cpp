#include "store/ProgressStore.h"

#include <algorithm>
#include <cstring>

#include "compat/Threads.h"
#include "log/Log.h"

namespace engine {

namespace {

// `to` takes the values of `from`, in key order. Its entries keep their
// storage from one save to the next (a key fits in its string's own room, or
// in the room it had last time), so a save allocates nothing once the keys
// are known and the list has room for them.
template <class Map, class List>
void copyValues(const Map& from, List& to) {
    size_t i = 0;
    for (const auto& [key, value] : from) {
        if (i == to.size()) to.emplace_back();
        to[i].first = key;
        to[i].second = value;
        ++i;
    }
    to.erase(to.begin() + static_cast<std::ptrdiff_t>(i), to.end());
}

}  // namespace

ProgressStore::ProgressStore(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {
    queued_.ints.reserve(kRoomForKeys);
    queued_.floats.reserve(kRoomForKeys);
    if (file_) load();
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

std::string ProgressStore::fileName() const { return file_ ? file_->name() : std::string(); }

int ProgressStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.ints.find(key);
    return it == values_.ints.end() ? defaultValue : it->second;
}

void ProgressStore::setInt(const std::string& key, int value) {
    auto [it, inserted] = values_.ints.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = value;
    }
    markChanged();
}

float ProgressStore::getFloat(const std::string& key, float defaultValue) const {
    auto it = values_.floats.find(key);
    return it == values_.floats.end() ? defaultValue : it->second;
}

void ProgressStore::setFloat(const std::string& key, float value) {
    auto [it, inserted] = values_.floats.try_emplace(key, value);
    if (!inserted) {
        if (std::memcmp(&it->second, &value, sizeof value) == 0) return;
        it->second = value;
    }
    markChanged();
}

void ProgressStore::deleteAll() {
    if (values_.ints.empty() && values_.floats.empty()) return;
    values_.ints.clear();
    values_.floats.clear();
    markChanged();
}

void ProgressStore::markChanged() {
    dirty_ = true;
    changed_ = true;
}

void ProgressStore::saveFailed(const std::string& error) {
    lastSaveFailed_ = true;
    dirty_ = true;  // try again with the values as they are then
    if (error == reportedError_) return;
    reportedError_ = error;
    spdlog::error("progress store: the progress could not be saved: {}; the game keeps it in memory and tries again",
                  error);
    notice_ = error;
}

void ProgressStore::saveWorked() {
    if (!lastSaveFailed_) return;
    lastSaveFailed_ = false;
    reportedError_.clear();
    notice_.clear();
    spdlog::info("progress store: saving works again ({})", file_->name());
}

void ProgressStore::collectBackgroundResult() {
    std::optional<bool> ok;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        ok = backgroundOk_;
        error = std::move(backgroundError_);
        backgroundOk_.reset();
    }
    if (!ok) return;
    if (*ok)
        saveWorked();
    else
        saveFailed(error);
}

void ProgressStore::tick(double now) {
    if (!file_ || !savingEnabled_) return;
    collectBackgroundResult();
    if (!dirty_ || now - lastFlush_ < kFlushInterval) return;
    lastFlush_ = now;
    queueWrite();
}

void ProgressStore::saveInBackground() {
    if (!file_ || !savingEnabled_) return;
    collectBackgroundResult();
    if (dirty_) queueWrite();
}

void ProgressStore::queueWrite() {
    if constexpr (!kStartsThreads) {
        // No writer thread to hand it to: the write happens now, as a flush.
        flush();
        return;
    }
    // The frame only copies the values; the writer turns them into text. The
    // copy reuses the nodes of the one it replaces, so once the keys are known
    // a periodic save allocates nothing here.
    dirty_ = false;
    {
        std::lock_guard lock(mutex_);
        copyValues(values_.ints, queued_.ints);
        copyValues(values_.floats, queued_.floats);
        hasQueued_ = true;
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_all();
}

void ProgressStore::writerLoop() {
    // As roomy as the frame's list: the two trade places at every save.
    Snapshot taken;
    taken.ints.reserve(kRoomForKeys);
    taken.floats.reserve(kRoomForKeys);
    StoreValues values;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || hasQueued_; });
        if (!hasQueued_) return;  // stopping, nothing left
        // Swapped, not copied: the frame's next copy reuses what this one held.
        std::swap(taken, queued_);
        hasQueued_ = false;
        writing_ = true;
        lock.unlock();
        values.ints.clear();
        values.floats.clear();
        for (const auto& [key, value] : taken.ints) values.ints.emplace_hint(values.ints.end(), key, value);
        for (const auto& [key, value] : taken.floats) values.floats.emplace_hint(values.floats.end(), key, value);
        const std::string data = storeText(values);
        std::string error;
        const bool ok = write(data, error);
        lock.lock();
        writing_ = false;
        // A later result replaces an earlier one that nobody has looked at yet.
        backgroundOk_ = ok;
        backgroundError_ = std::move(error);
        wake_.notify_all();
    }
}

bool ProgressStore::write(const std::string& data, std::string& error) {
    // A file the next start would refuse as too large is never written: the one on the disk stays.
    if (data.size() > kMaxFileBytes) {
        error = "the progress is " + std::to_string(data.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                " a progress file can be; " + file_->name() + " is left as it was";
        return false;
    }
    return file_->replace(data, error);
}

void ProgressStore::waitForWrites() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !writing_ && !hasQueued_; });
}

bool ProgressStore::flush() {
    if (!file_) return true;
    if (!savingEnabled_) return !changed_;
    if (!dirty_) {
        // The latest values may still be on their way to disk from the periodic write.
        waitForWrites();
    }
    collectBackgroundResult();
    if (!dirty_) return true;
    const std::string data = storeText(values_);
    {
        // A copy still waiting is older than this one: drop it, and let a write under way finish first.
        std::unique_lock lock(mutex_);
        hasQueued_ = false;
        wake_.wait(lock, [this] { return !writing_; });
        writing_ = true;
    }
    std::string error;
    const bool ok = write(data, error);
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
        backgroundOk_.reset();  // older than this write
    }
    wake_.notify_all();
    if (!ok) {
        saveFailed(error);
        return false;
    }
    dirty_ = false;
    saveWorked();
    return true;
}

void ProgressStore::load() {
    const std::string name = file_->name();
    auto off = [&](const std::string& why) {
        savingEnabled_ = false;
        notice_ = why;
        spdlog::error("progress store: {}; progress saving is off for this run and {} is left as it is", why, name);
    };
    const StoreFileRead read = file_->read(kMaxFileBytes);
    if (read.status == StoreFileRead::Status::Unreadable) {
        off(read.error);
        return;
    }
    if (std::string why = file_->cannotWrite(); !why.empty()) off(why);
    if (read.status == StoreFileRead::Status::Missing) return;  // fresh installation

    StoreParse parsed = parseStoreText(read.text);
    values_ = std::move(parsed.values);
    if (parsed.version > kStoreVersion) {
        // What a later version keeps there this one does not know: writing the file would lose it.
        off("the file was written by a newer version of the game (version " + std::to_string(parsed.version) +
            "; this one writes version " + std::to_string(kStoreVersion) + ")");
        return;
    }
    if (parsed.problems.empty()) return;
    for (const std::string& p : parsed.problems) spdlog::warn("progress store: {}: {}", name, p);
    if (!savingEnabled_) return;  // nothing will replace the file, so it needs no copy
    std::string keptAs, error;
    if (!file_->keepAside(read.text, keptAs, error)) {
        off("the damaged file could not be kept aside (" + error + ")");
        return;
    }
    setAside_ = keptAs;
    spdlog::warn("progress store: the file as it was is kept as {}; its other keys were loaded", keptAs);
    dirty_ = true;  // the next save writes the keys that were good
}

}  // namespace engine
