// The SDK key the publisher tests build with: 86 characters of the allowed kinds.
#include "publisher/SdkKey.h"

namespace game {

std::string_view adSdkKey() {
    return "TestKey-0123456789_abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-tk";
}

}  // namespace game
