/*
 * Keeps the progress on disk so that a half-written file never takes the real name, and lets one
 * process at a time save it. Constructing FolderProgressFile creates the folder, takes a lock and
 * clears leftover temporaries; a failure to get the folder or the lock is kept as text that
 * cannotWrite hands out and replace checks first. Reading does not need the lock. A save and a
 * copy kept aside both go through writeNewFile, and a save then renames its result over the old
 * file.
 */
#include "system/ProgressFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "files/OpenFile.h"
#include "files/WriteFile.h"
#include "store/ProgressStore.h"
#ifdef __EMSCRIPTEN__
#include "web/WebStorage.h"
#endif

namespace engine {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Writes `data` into a new file at `path` (which must not exist) and flushes it to the disk.
bool writeNewFile(const std::filesystem::path& path, const std::string& data, std::string& error) {
    const FileCalls& calls = fileCalls();
    // O_EXCL makes an existing file an EEXIST error instead of overwriting it; keepAside relies on
    // that to find a free name.
    const int fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + reason(errno);
        return false;
    }
    bool ok = writeAll(fd, data) && calls.fsync(fd) == 0;
    // Taken before close, which may change errno; it is used only when the write has failed.
    int saved = errno;
    if (calls.close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        error = "cannot write " + path.string() + ": " + reason(saved);
        ::unlink(path.c_str());
    }
    return ok;
}

}  // namespace

// `temp` must be on the same file system as `file`, since rename cannot cross from one to another.
// The data is flushed before the rename; the other way round, a crash could leave the real name on
// a file whose contents had not reached the disk.
bool replaceFileAtomically(const std::filesystem::path& file, const std::filesystem::path& temp, const std::string& data,
                           std::string& error) {
    // A temp of this process is only ever left by a write that failed half-way.
    ::unlink(temp.c_str());
    if (!writeNewFile(temp, data, error)) return false;
    const FileCalls& calls = fileCalls();
    if (calls.rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + reason(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is on the disk once the folder is.
    const int dir = calls.open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // The new file already has its name here, so a folder that cannot be opened does not fail the
    // save.
    if (dir >= 0) {
        calls.fsync(dir);
        calls.close(dir);
    }
    return true;
}

namespace {

class FolderProgressFile final : public StoreFile {
public:
    explicit FolderProgressFile(std::filesystem::path folder)
        : folder_(std::move(folder)),
          file_(folder_ / ProgressStore::kFileName),
          temp_(file_.string() + ".tmp-" + std::to_string(::getpid())) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (ec) {
            cannotWrite_ = "cannot create the data folder " + folder_.string() + ": " + ec.message();
            noFolder_ = true;
            return;
        }
        // The lock sits on a file of its own because a save gives progress.json a new inode: a
        // lock on the old one would no longer guard the name.
        const std::filesystem::path lock = folder_ / "progress.lock";
        lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd_ < 0) {
            cannotWrite_ = "cannot write in the data folder " + folder_.string() + ": " + reason(errno);
            return;
        }
        // LOCK_NB fails at once instead of holding up the start until the other copy quits.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            cannotWrite_ = errno == EWOULDBLOCK ? "another copy of the game is using the data folder " + folder_.string()
                                                : "cannot lock " + lock.string() + ": " + reason(errno);
            ::close(lockFd_);
            lockFd_ = -1;
            return;
        }
        removeStaleTemps();
    }
    ~FolderProgressFile() override {
        if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
    }

    std::string name() const override { return file_.string(); }
    std::string cannotWrite() const override { return cannotWrite_; }

    StoreFileRead read(size_t maxBytes) override {
        StoreFileRead out;
        if (noFolder_) {  // nothing to read, and nowhere to save
            out.status = StoreFileRead::Status::Unreadable;
            out.error = cannotWrite_;
            return out;
        }
        const OpenedFile opened = openRegularFile(file_);
        if (opened.fd < 0) {
            if (opened.missing) return out;  // a fresh installation
            out.status = StoreFileRead::Status::Unreadable;
            out.error = opened.error;
            return out;
        }
        const int fd = opened.fd;
        // Assume failure: only reaching the end of the file turns this into Read, so the error
        // branches below just set the reason.
        out.status = StoreFileRead::Status::Unreadable;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            out.error = "cannot read " + file_.string() + ": " + reason(errno);
        } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
            out.error = file_.string() + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                        std::to_string(maxBytes) + " a progress file can be";
        } else {
            out.text.resize(static_cast<size_t>(st.st_size));
            size_t done = 0;
            // A 100-byte file fills the buffer in the first read; the buffer then grows to 4196 so
            // that the next read can return 0 and prove the end, and the text is cut back to 100.
            for (;;) {
                if (done == out.text.size()) out.text.resize(done + 4096);  // the file may have grown
                const ssize_t n = ::read(fd, out.text.data() + done, out.text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    out.error = "cannot read " + file_.string() + ": " + reason(errno);
                    break;
                }
                if (n == 0) {
                    out.text.resize(done);
                    out.status = StoreFileRead::Status::Read;
                    break;
                }
                done += static_cast<size_t>(n);
                // The size from fstat was checked already; this stops a file that grows while it
                // is read.
                if (done > maxBytes) {
                    out.error = file_.string() + " is more than the " + std::to_string(maxBytes) +
                                " bytes a progress file can be";
                    break;
                }
            }
        }
        ::close(fd);
        if (out.status != StoreFileRead::Status::Read) out.text.clear();
        return out;
    }

    bool replace(const std::string& data, std::string& error) override {
        if (!cannotWrite_.empty()) {
            error = cannotWrite_;
            return false;
        }
        return replaceFileAtomically(file_, temp_, data, error);
    }

    bool keepAside(const std::string& text, std::string& keptAs, std::string& error) override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        const std::string base = file_.string() + ".corrupt-" + std::to_string(ms);
        // Two copies in the same millisecond would share a name, so a taken one gets -1, then -2,
        // up to -99. Another kind of failure ends the search.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
            if (writeNewFile(name, text, error)) {
                keptAs = name;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

private:
    void removeStaleTemps() {
        const std::string prefix = std::string(ProgressStore::kFileName) + ".tmp-";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string digits = name.substr(prefix.size());
            // At most nine digits, so 999999999 still fits a 32-bit pid and stol cannot throw;
            // progress.json.tmp-12a is left alone.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = static_cast<pid_t>(std::stol(digits));
            // Only a writer that is gone: a live process with that number may still be writing it.
            if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
        }
    }

    // Declared in this order because the constructor builds file_ from folder_ and temp_ from
    // file_.
    std::filesystem::path folder_, file_, temp_;
    int lockFd_ = -1;
    // Set when there is no folder to read from either; with just the lock refused, read still
    // works.
    bool noFolder_ = false;
    std::string cannotWrite_;
};

}  // namespace

std::unique_ptr<StoreFile> progressFileIn(const std::filesystem::path& folder) {
    // A write past the process's file-size limit then fails like a full disk (and
    // is reported) instead of killing the game with the progress unsaved.
    static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
#ifdef __EMSCRIPTEN__
    return web::syncedStoreFile(std::make_unique<FolderProgressFile>(folder));
#else
    return std::make_unique<FolderProgressFile>(folder);
#endif
}

}  // namespace engine
