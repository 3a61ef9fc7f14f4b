#pragma once
// The game's sound effects and its music loop, each synthesised from scratch.
#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

struct Sound {
    std::string name;  // the clip name the scenes use
    Buffer (*make)();
};

// Every clip the build generates, in a fixed order.
const std::vector<Sound>& allSounds();

Buffer trainBell();
Buffer carHorn();
Buffer brakeSqueal();
Buffer crash();
Buffer loadingPop();
Buffer unloadingPop();
Buffer cash();
Buffer whoosh();
Buffer musicLoop();

}  // namespace sfx
