#include "web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>

// Copies the data folder to the browser's storage. Each write starts its own
// copy at once, even while an earlier one runs (the storage applies them in
// order): a page about to go away has no time to wait for the one before.
EM_JS(void, web_sync_storage, (), {
    var s = Module.userdata;
    if (!s || s.problem) return;
    s.syncing = (s.syncing || 0) + 1;
    FS.syncfs(false, function(err) {
        s.syncing--;
        s.syncError = err ? String(err.message || err.name || err) : "";
    });
});

EM_JS(char*, web_text, (int which), {
    var s = Module.userdata || {};
    var text = (which == 0 ? s.problem : s.syncError) || "";
    if (!text) return 0;
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

EM_JS(int, web_has_userdata, (), { return Module.userdata ? 1 : 0; });

namespace engine::web {
namespace {

std::string take(int which) {
    char* p = web_text(which);
    if (!p) return {};
    std::string text(p);
    std::free(p);
    return text;
}

class SyncedStoreFile final : public StoreFile {
public:
    explicit SyncedStoreFile(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {}

    std::string name() const override { return file_->name(); }
    std::string cannotWrite() const override {
        std::string why = storageProblem();
        return why.empty() ? file_->cannotWrite() : why;
    }
    StoreFileRead read(size_t maxBytes) override { return file_->read(maxBytes); }
    bool replace(const std::string& data, std::string& error) override {
        if (!file_->replace(data, error)) return false;
        web_sync_storage();
        if (std::string failed = take(1); !failed.empty()) {
            error = "the browser's storage did not take the last save (" + failed + ")";
            return false;
        }
        return true;
    }
    bool keepAside(const std::string& text, std::string& keptAs, std::string& error) override {
        if (!file_->keepAside(text, keptAs, error)) return false;
        web_sync_storage();
        return true;
    }

private:
    std::unique_ptr<StoreFile> file_;
};

}  // namespace

bool storageAvailable() { return web_has_userdata() != 0; }

std::string storageProblem() { return take(0); }

std::unique_ptr<StoreFile> syncedStoreFile(std::unique_ptr<StoreFile> file) {
    return std::make_unique<SyncedStoreFile>(std::move(file));
}

}  // namespace engine::web
