// How each kind of component field is read from a scene file, with the
// message that says what was expected when the value does not fit.
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "scene/Registry.h"

namespace engine::fieldcodec {

using nlohmann::json;

// Names the value's kind for the "got ..." half of an error message. Scalars other than null are
// quoted through dump; lists and objects are not, which keeps the message short.
std::string describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean (" + v.dump() + ")";
        case json::value_t::string: return "a text (" + v.dump() + ")";
        case json::value_t::number_float: {
            // 1e39 has no fraction: it is a whole number beyond what the file's integers hold.
            const double d = v.get<double>();
            // 2.0 is whole but stored as a float, so it is reported by its notation; 2.5 falls
            // through to the fraction message. 0x1p63 is 2^63, the first value above the signed
            // 64-bit range.
            if (std::isfinite(d) && d == std::floor(d))
                return std::fabs(d) >= 0x1p63 ? "a whole number too large for 64 bits (" + v.dump() + ")"
                                              : "a number with a decimal point or an exponent (" + v.dump() + ")";
            return "a number with a fraction (" + v.dump() + ")";
        }
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number (" + v.dump() + ")";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

bool isAssetName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", and the character list below has no
    // slash or backslash, so a name cannot hold a directory part.
    if (name.empty() || name.size() > kMaxAssetName || name.front() == '.') return false;
    for (const char c : name) {
        // Plain range tests do not depend on the locale; the bytes of a non-ASCII letter fail them
        // all.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                        c == ' ' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Only words the message: the caller has already found the name unfit. Length is reported ahead of
// bad characters, and an empty name gets the second message.
std::string assetNameProblem(const std::string& name, const char* what) {
    const std::string shown = name.size() > 40 ? name.substr(0, 40) + "..." : name;
    if (name.size() > kMaxAssetName)
        return "'" + shown + "' is not a " + what + " name (" + std::to_string(name.size()) + " characters; at most " +
               std::to_string(kMaxAssetName) + ")";
    return "'" + shown + "' is not a " + what + " name (letters, digits, spaces, '_', '-' and '.' only, not starting with '.')";
}

namespace {

// The comparison is made in double, before any narrowing: 1e39 exceeds the float maximum of about
// 3.4e38 and fails. Values too small for a float pass and round towards zero.
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }

[[noreturn]] void beyondFloat(const json& j, const std::string& what) {
    throw FieldError(what + j.dump() + " is beyond the range of a 32-bit float");
}

// A JSON number as a float: one beyond a float's range would become infinity.
float finiteFloat(const json& j, const char* what) {
    const double v = j.get<double>();
    if (!fitsFloat(v)) beyondFloat(j, what);
    return static_cast<float>(v);
}

}  // namespace

float readFiniteFloat(const json& j) { return finiteFloat(j, "the number "); }

// Writes item i to out[i], so out must have room for maxCount floats. Entries past the list's end
// keep their old value, and when an item is refused the ones before it have already been written.
void readFloats(const json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        throw FieldError(std::string("expected ") + what + ", got " + describe(j));
    // Loads read thousands of these: the messages are built only for a fault.
    for (size_t i = 0; i < j.size(); ++i) {
        const json& item = j[i];
        if (!item.is_number()) throw FieldError(std::string("expected ") + what + ", item " + std::to_string(i) + " is " + describe(item));
        const double v = item.get<double>();
        if (!fitsFloat(v)) beyondFloat(item, "item " + std::to_string(i) + ": the number ");
        out[i] = static_cast<float>(v);
    }
}

void Codec<glm::vec4>::read(const json& j, glm::vec4& out, FieldContext&) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Seven characters are #rrggbb and nine are #rrggbbaa. The digit search starts at 1 to
        // skip the '#', and digit below relies on this check, as it does none itself.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) throw FieldError("expected a colour like \"#ff8800\", got " + describe(j));
        // Setting bit 0x20 turns a capital into its small letter, so 'F' and 'f' both give 15.
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        // For "#ff8800" the pairs are 255, 136 and 0, giving 1.0, about 0.533 and 0.0.
        auto channel = [&](size_t at) { return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    // Set before the read, so a three-item list leaves the colour opaque while a fourth item
    // overwrites it.
    out.a = 1.0f;
    readFloats(j, &out.x, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
}

// The component type and action name are looked up at once, so a misspelling fails here; the
// object itself is resolved through deferObjectRef.
void Codec<ActionBinding>::read(const json& j, ActionBinding& out, FieldContext& ctx) {
    const char* form = "expected {\"object\": path, \"component\": type, \"action\": name}";
    if (!j.is_object() || !j.contains("object") || !j.contains("component") || !j.contains("action") ||
        !j["object"].is_string() || !j["component"].is_string() || !j["action"].is_string())
        throw FieldError(std::string(form) + ", got " + describe(j));
    const std::string typeName = j["component"].get<std::string>();
    const std::string actionName = j["action"].get<std::string>();
    const ComponentType* type = ctx.registry().find(typeName);
    if (!type) throw FieldError("unknown component '" + typeName + "' in an action");
    const ActionInfo* action = type->action(actionName);
    if (!action) throw FieldError("the component '" + typeName + "' has no action '" + actionName + "'");
    const std::string path = j["object"].get<std::string>();
    // out is captured by reference, so the field must stay at its address until the callback has
    // run. path and typeName are copied because they are locals of this function.
    ctx.deferObjectRef(path, [&out, type, action, path, typeName](GameObject& o) {
        for (const auto& c : o.components()) {
            // Matches the exact registered type, and the first such component wins. One added
            // without registration has a null type and is passed over.
            if (c->type() == type) {
                out.target = c.get();
                out.action = action;
                return;
            }
        }
        throw FieldError("the object '" + path + "' has no component '" + typeName + "'");
    });
}

// A null means no reference: the callers then defer nothing and leave the field's value as it was.
std::optional<std::string> objectPath(const json& j) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) throw FieldError("expected an object path, got " + describe(j));
    return j.get<std::string>();
}

size_t listSize(const json& j) {
    if (!j.is_array()) throw FieldError("expected a list, got " + describe(j));
    return j.size();
}

// The index has to be below listSize; at throws for one beyond the end.
const json& listItem(const json& j, size_t index) { return j.at(index); }

// Tests the stored kind, not the value, so 2.0 is refused although it is whole. 2147483647 is
// accepted and 2147483648 is not.
void Codec<int>::read(const json& j, int& out, FieldContext&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + describe(j));
    // Read as unsigned first: a number above 2^63 would wrap as a signed one.
    const bool fits = j.is_number_unsigned() ? j.get<unsigned long long>() <= static_cast<unsigned long long>(INT32_MAX)
                                             : j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX;
    if (!fits) throw FieldError("the number " + j.dump() + " does not fit a 32-bit int");
    // The range check has passed, so neither this read nor the cast can change the value.
    out = static_cast<int>(j.get<long long>());
}

// Whole numbers are accepted too: 3 is read as 3.0.
void Codec<float>::read(const json& j, float& out, FieldContext&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + describe(j));
    out = readFiniteFloat(j);
}

void Codec<bool>::read(const json& j, bool& out, FieldContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + describe(j));
    out = j.get<bool>();
}

void Codec<std::string>::read(const json& j, std::string& out, FieldContext&) {
    if (!j.is_string()) throw FieldError("expected a text, got " + describe(j));
    out = j.get<std::string>();
}

void Codec<glm::vec2>::read(const json& j, glm::vec2& out, FieldContext&) { readFloats(j, &out.x, 2, 2, "[x, y]"); }

void Codec<glm::vec3>::read(const json& j, glm::vec3& out, FieldContext&) { readFloats(j, &out.x, 3, 3, "[x, y, z]"); }

void Codec<LayerMask>::read(const json& j, LayerMask& out, FieldContext&) {
    if (j.is_number_integer()) {
        // An unsigned value of 2^63 or more wraps to a negative one here, and the test for v < 0
        // refuses it.
        const auto v = j.get<long long>();
        if (v < 0 || v > UINT32_MAX) throw FieldError("the layer mask " + j.dump() + " does not fit 32 bits (0 … 4294967295)");
        out = static_cast<uint32_t>(v);
        return;
    }
    if (!j.is_array()) throw FieldError("expected a layer mask: a list of layers [0 … 31] or a whole number, got " + describe(j));
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& l = j[i];
        if (!l.is_number_integer() || l.get<long long>() < 0 || l.get<long long>() > 31)
            throw FieldError("item " + std::to_string(i) + ": expected a layer 0 … 31, got " + describe(l));
        // The list [0, 3] gives 1 | 8 = 9. Repeated layers change nothing, and an empty list gives
        // a mask of 0. The check above keeps the shift below 32.
        bits |= 1u << l.get<unsigned>();
    }
    // Assigned only after the whole list has been read, so a bad item leaves the field untouched.
    out = bits;
}

// The name is resolved during the read, with no deferred step as for object references.
void Codec<PrefabRef>::read(const json& j, PrefabRef& out, FieldContext& ctx) {
    if (!j.is_string()) throw FieldError("expected a prefab name, got " + describe(j));
    out = ctx.prefab(j.get<std::string>());
}

void Codec<Ref<GameObject>>::read(const json& j, Ref<GameObject>& out, FieldContext& ctx) {
    if (const auto path = objectPath(j)) ctx.deferObjectRef(*path, [&out](GameObject& o) { out = &o; });
}

// Refers to the transform by its object's path, since each object holds exactly one. As with
// objects, out must stay in place until the callback runs.
void Codec<Ref<Transform>>::read(const json& j, Ref<Transform>& out, FieldContext& ctx) {
    if (const auto path = objectPath(j)) ctx.deferObjectRef(*path, [&out](GameObject& o) { out = &o.transform(); });
}

}  // namespace engine::fieldcodec
