#pragma once
// What the scene loader keeps of a prefab file. Kept apart from Prefab.h so
// that fields holding a PrefabRef do not pull in the JSON parser.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/Prefab.h"

namespace engine {

struct ComponentType;
struct FieldInfo;

// What the loader finds in one object description of a template the first
// time it builds it: where each key's value is, which component types and
// fields it names. Later copies read the values without looking keys up.
struct DescriptionKeys {
    const nlohmann::json* name = nullptr;
    const nlohmann::json* prefab = nullptr;
    const nlohmann::json* tag = nullptr;
    const nlohmann::json* layer = nullptr;
    const nlohmann::json* active = nullptr;
    const nlohmann::json* position = nullptr;
    const nlohmann::json* rotation = nullptr;
    const nlohmann::json* scale = nullptr;
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    const nlohmann::json* keepAcrossLoads = nullptr;
    std::vector<std::pair<const std::string*, const nlohmann::json*>> extras;  // keys an engine layer handles, in key order
    const std::string* unknown = nullptr;  // the first key nobody handles
    bool checked = false;                  // the whole description was built once without a fault
};

struct ComponentFields {
    const ComponentType* type = nullptr;
    std::vector<std::pair<const FieldInfo*, const nlohmann::json*>> fields;
};

struct Prefab {
    std::string name;
    std::filesystem::path file;
    // The object description, as the file was parsed: shared by every loader in
    // the process that reads the same file, never changed.
    std::shared_ptr<const nlohmann::json> doc;
    size_t objects = 1;  // the objects a copy makes, those of the prefabs it copies included
    size_t depth = 1;    // how deep a copy's objects nest, its root counted as one
    // Keyed by the descriptions inside `doc`, filled by the first build (on
    // the frame thread, which alone builds objects).
    mutable std::unordered_map<const nlohmann::json*, DescriptionKeys> keys;
    mutable std::unordered_map<const nlohmann::json*, ComponentFields> components;
};

}  // namespace engine
