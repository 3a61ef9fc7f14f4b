// One libFuzzer target; TRUCKGAME_FUZZ_ENTRY names the entry it feeds.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::TRUCKGAME_FUZZ_ENTRY(data, size);
    return 0;
}
