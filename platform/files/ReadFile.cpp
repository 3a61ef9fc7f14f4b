#include "files/ReadFile.h"

#include <fstream>

namespace engine {

bool readTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = file.string() + ": cannot open the file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the file";
        return false;
    }
    text.clear();
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            error = file.string() + ": the file is larger than the " + std::to_string(maxBytes) + " bytes it may be";
            text.clear();
            return false;
        }
    }
    if (in.bad()) {
        error = file.string() + ": cannot read the file";
        text.clear();
        return false;
    }
    return true;
}

}  // namespace engine
