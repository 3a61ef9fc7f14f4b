#pragma once
// The --trace file of a headless run: the run's observer writes one JSON line
// to it per change of the state word and per button press.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace app {

class TraceFile {
public:
    // False, with the error, when the file cannot be written.
    bool open(const std::filesystem::path& file, std::string& error);
    // Null until opened.
    std::ostream* stream() { return out_.is_open() ? &out_ : nullptr; }
    // Writes what is left and closes the file; false, with the error, when a
    // write or the close failed (a full disk). True when it was never opened.
    bool close(std::string& error);

private:
    std::ofstream out_;
    std::filesystem::path file_;
};

}  // namespace app
