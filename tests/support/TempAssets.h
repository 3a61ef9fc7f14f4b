/*
 * Owns a directory under the system's temporary path for as long as the object lives: the
 * constructor creates it and the destructor deletes it with everything in it.
 */
#pragma once
// A throw-away assets folder (scenes/ and prefabs/) written by a test.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class TempAssets {
public:
    explicit TempAssets(const std::string& tag) {
        // The process id keeps parallel test runs apart, and the tag keeps folders within one
        // process apart.
        root_ = std::filesystem::temp_directory_path() / ("truckgame-assets-" + std::to_string(::getpid()) + "-" + tag);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "prefabs");
    }
    ~TempAssets() { std::filesystem::remove_all(root_); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Opening the stream creates no directories, so the parent folder of `relative` must exist
    // already.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const auto path = root_ / relative;
        std::ofstream(path) << text;
        return path;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace testing_support
