// Writes every sound clip of the game as NAME.wav into the folder given.
#include <filesystem>
#include <iostream>

#include "Sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sfxgen OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& sound : sfx::allSounds()) {
        const auto file = folder / (sound.name + ".wav");
        if (!sfx::writeWav(file, sound.make())) {
            std::cerr << "sfxgen: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
