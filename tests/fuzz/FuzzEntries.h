#pragma once
// What each fuzz target feeds its input to: the scene loader, the prefab
// loader, the build list, the progress store and the readers of touches (the
// touch script and the session recording).
// The same entries run the saved reproducers and seeds in the normal test
// build (FuzzRegressionTest), so a crash found once stays fixed.
//
// An entry returns normally for any input a user could give, good or bad;
// a fault of the game (a crash, a sanitizer report, an exception other than
// the loader's clear error, a broken invariant) aborts.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The assets folder the entries take prefabs from.
void setAssetDir(const std::string& dir);

void sceneFile(const uint8_t* data, size_t size);
void prefabFile(const uint8_t* data, size_t size);
void buildList(const uint8_t* data, size_t size);
void progressFile(const uint8_t* data, size_t size);
void touchScript(const uint8_t* data, size_t size);

}  // namespace fuzzing
