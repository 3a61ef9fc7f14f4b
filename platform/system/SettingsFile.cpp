/*
 * Stores the settings file through the same StoreFile interface as the progress file, but without
 * a lock: cannotWrite has no objection, so two running copies may both save and the later rename
 * wins. The temporary's name carries the process id, which keeps their half-written files apart.
 */
#include "system/SettingsFile.h"

#include <unistd.h>

#include <string>

#include "files/ReadFile.h"
#include "settings/Settings.h"
#include "system/ProgressFile.h"
#ifdef __EMSCRIPTEN__
#include "web/WebStorage.h"
#endif

namespace engine {
namespace {

class FolderSettingsFile final : public StoreFile {
public:
    explicit FolderSettingsFile(std::filesystem::path folder)
        : folder_(std::move(folder)),
          file_(folder_ / Settings::kFileName),
          temp_(file_.string() + ".tmp-" + std::to_string(::getpid())) {}

    std::string name() const override { return file_.string(); }
    std::string cannotWrite() const override { return {}; }

    StoreFileRead read(size_t maxBytes) override {
        StoreFileRead out;
        std::error_code ec;
        // Returns with the status still Missing, its default.
        if (!std::filesystem::exists(file_, ec)) return out;
        if (readTextFile(file_, maxBytes, out.text, out.error))
            out.status = StoreFileRead::Status::Read;
        else
            out.status = StoreFileRead::Status::Unreadable;
        return out;
    }

    bool replace(const std::string& data, std::string& error) override {
        std::error_code ec;
        // The folder is made at each save, not in the constructor, and its error is dropped:
        // without a folder, creating the temporary fails and gives the reason.
        std::filesystem::create_directories(folder_, ec);
        return replaceFileAtomically(file_, temp_, data, error);
    }

    bool keepAside(const std::string&, std::string&, std::string& error) override {
        error = "the settings file is not kept aside";
        return false;
    }

private:
    std::filesystem::path folder_, file_, temp_;
};

}  // namespace

std::unique_ptr<StoreFile> settingsFileIn(const std::filesystem::path& folder) {
#ifdef __EMSCRIPTEN__
    return web::syncedStoreFile(std::make_unique<FolderSettingsFile>(folder));
#else
    return std::make_unique<FolderSettingsFile>(folder);
#endif
}

}  // namespace engine
