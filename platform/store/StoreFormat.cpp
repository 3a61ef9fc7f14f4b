/*
 * Turns the text of a progress file into values and back. For reading, nlohmann's event parser
 * drives StoreReader, which tracks the nesting depth and the latest keys at the first two levels
 * to decide where a value belongs. Good values go straight into the StoreParse handed back, so a
 * syntax error later in the text cannot take back what was stored. For writing, a whole document
 * is built in memory and then printed.
 */
#include "store/StoreFormat.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// Walks the file as a stream of events, so a bad value or a cut costs only
// what it touches.
class StoreReader {
public:
    explicit StoreReader(StoreParse& out) : out_(out) {}

    bool null() { return scalar(Value::Null, 0, 0, "null"); }
    bool boolean(bool b) { return scalar(Value::Other, 0, 0, b ? "true" : "false"); }
    bool number_integer(json::number_integer_t v) { return scalar(Value::Integer, static_cast<long double>(v), 0, std::to_string(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar(Value::Integer, static_cast<long double>(v), 0, std::to_string(v)); }
    // A number with a point or an exponent arrives here even when it is whole: 3.0 under 'ints' is
    // refused, while under 'floats' it is stored. `text` is the number as the file spells it, for
    // the message.
    bool number_float(json::number_float_t v, const json::string_t& text) { return scalar(Value::Fraction, 0, v, text); }
    bool string(json::string_t&) { return scalar(Value::Other, 0, 0, "a text"); }
    bool binary(json::binary_t&) { return scalar(Value::Other, 0, 0, "binary data"); }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Keys below the second level are ignored, so key_ still names the outer key while a nested
    // table is passed over.
    bool key(json::string_t& k) {
        if (depth_ == 1) topKey_ = k;
        if (depth_ == 2) key_ = k;
        return true;
    }

    // Returning false ends the parse; the library's message is cut to what follows its last colon
    // and space.
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        std::string why = e.what();
        const size_t colon = why.rfind(": ");
        if (colon != std::string::npos) why = why.substr(colon + 2);
        out_.problems.push_back("the file is damaged at byte " + std::to_string(position) + " (" + why +
                                "); the keys before it were kept");
        return false;
    }

private:
    enum class Section { None, Ints, Floats };
    enum class Value { Null, Integer, Fraction, Other };

    // Depth 1 is the document, 2 a section and 3 something nested in a section. In {"ints": {"a":
    // [1, 2], "b": 3}} the list raises one problem for a at depth 3, its numbers are passed over
    // because scalar stores nothing there, and b is stored at depth 2 again.
    bool open(bool object) {
        ++depth_;
        if (depth_ == 1 && !object) out_.problems.push_back("the file does not hold a table of keys");
        if (depth_ == 2) {
            section_ = Section::None;
            const bool table = topKey_ == "ints" || topKey_ == "floats";
            if (table && object) section_ = topKey_ == "ints" ? Section::Ints : Section::Floats;
            if (table && !object) out_.problems.push_back("'" + topKey_ + "' is not a table of keys");
        }
        if (depth_ == 3 && section_ != Section::None) badKey("holds a list or a table");
        return true;
    }
    bool close() {
        // Leaving depth 3 must keep section_, or the keys after a nested list would be dropped.
        if (depth_ == 2) section_ = Section::None;
        --depth_;
        return true;
    }

    void badKey(const std::string& why) {
        const char* type = section_ == Section::Ints ? "int" : "float";
        out_.problems.push_back("the " + std::string(type) + " key '" + key_ + "' " + why + "; it takes its default");
    }

    // An unknown top-level key matches no branch here and is passed over without a problem.
    bool scalar(Value kind, long double integer, double fraction, const std::string& shown) {
        if (depth_ == 0) {
            out_.problems.push_back("the file does not hold a table of keys");
        } else if (depth_ == 1 && topKey_ == "version") {
            // A refused version leaves kStoreVersion in place, so 0 or 1.5 reads as 1, with a
            // problem.
            if (kind == Value::Integer && integer >= 1 && integer <= 1e9)
                out_.version = static_cast<long long>(integer);
            else
                out_.problems.push_back("'version' holds " + shown + ", not a version number");
        } else if (depth_ == 1 && (topKey_ == "ints" || topKey_ == "floats")) {
            out_.problems.push_back("'" + topKey_ + "' is not a table of keys");
        } else if (depth_ == 2 && section_ == Section::Ints) {
            if (kind != Value::Integer)
                badKey("holds " + shown + ", not a whole number");
            else if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
                badKey("holds " + shown + ", outside the 32-bit range");
            else
                out_.values.ints[key_] = static_cast<int>(integer);
        } else if (depth_ == 2 && section_ == Section::Floats) {
            // A value that was not a number (NaN, infinity) is written as null: it reads as the default.
            if (kind == Value::Null) return true;
            if (kind == Value::Other) {
                badKey("holds " + shown + ", not a number");
                return true;
            }
            const double v = kind == Value::Integer ? static_cast<double>(integer) : fraction;
            // Checked before the cast, since converting a double beyond float's range is
            // undefined: 1e39 is refused, 1e38 is stored.
            if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
                badKey("holds " + shown + ", outside the range of a 32-bit float");
            else
                out_.values.floats[key_] = static_cast<float>(v);
        }
        return true;
    }

    StoreParse& out_;
    int depth_ = 0;
    std::string topKey_, key_;
    Section section_ = Section::None;
};

}  // namespace

StoreParse parseStoreText(const std::string& text) {
    StoreParse out;
    StoreReader reader(out);
    json::sax_parse(text, &reader);
    return out;
}

// Keys must be valid UTF-8, or dump throws. A float widens to double without loss: 0.1f is written
// as 0.10000000149011612 and narrows back to the same float.
std::string storeText(const StoreValues& values) {
    json doc;
    doc["version"] = kStoreVersion;
    doc["ints"] = json::object();
    doc["floats"] = json::object();
    for (const auto& [k, v] : values.ints) doc["ints"][k] = v;
    for (const auto& [k, v] : values.floats) {
        // JSON has no NaN or infinity: such a value is written as null and read back as the default.
        if (std::isfinite(v))
            doc["floats"][k] = v;
        else
            doc["floats"][k] = nullptr;
    }
    return doc.dump(1) + "\n";
}

}  // namespace engine
