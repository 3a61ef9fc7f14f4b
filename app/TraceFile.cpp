#include "TraceFile.h"

namespace app {

bool TraceFile::open(const std::filesystem::path& file, std::string& error) {
    out_.open(file);
    if (!out_) {
        error = "cannot write the trace to " + file.string();
        return false;
    }
    return true;
}

}  // namespace app
