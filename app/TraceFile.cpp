/*
 * Opens and closes the trace's file stream, keeping the path for the error messages.
 */
#include "TraceFile.h"

namespace app {

bool TraceFile::open(const std::filesystem::path& file, std::string& error) {
    file_ = file;
    out_.open(file);
    if (!out_) {
        error = "cannot write the trace to " + file.string();
        return false;
    }
    return true;
}

bool TraceFile::close(std::string& error) {
    if (!out_.is_open()) return true;
    out_.flush();
    out_.close();
    // Stream errors stick, so a write that failed earlier in the run is also reported here.
    if (out_) return true;
    error = "the trace was not written: cannot write " + file_.string();
    return false;
}

}  // namespace app
