#pragma once
// The progress file's text: {"version": 1, "ints": {...}, "floats": {...}}.
// Reading keeps every good key: a key of the wrong type or out of its type's
// range (32-bit integer, finite 32-bit float) is left out with a problem
// naming it, and a file cut short keeps the keys read before the cut.
#include <map>
#include <string>
#include <vector>

namespace engine {

struct StoreValues {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
};

// The file's format; a file of a later one is read but never written over.
constexpr long long kStoreVersion = 1;

struct StoreParse {
    StoreValues values;
    std::vector<std::string> problems;  // one line each, empty for a sound file
    long long version = kStoreVersion;  // as the file says; a file without one is of the first
};

StoreParse parseStoreText(const std::string& text);
std::string storeText(const StoreValues& values);

}  // namespace engine
