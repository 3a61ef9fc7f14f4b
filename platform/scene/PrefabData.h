#pragma once
// What the scene loader keeps of a prefab file. Kept apart from Prefab.h so
// that fields holding a PrefabRef do not pull in the JSON parser.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "scene/Prefab.h"

namespace engine {

struct Prefab {
    std::string name;
    std::filesystem::path file;
    nlohmann::json root;  // the object description, already checked when it was loaded
};

}  // namespace engine
