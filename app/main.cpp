/*
 * Turns the command line into one run and its exit code: 2 for bad usage, 1 when the game can't be
 * set up, otherwise 0 for help or the chosen mode's result.
 */
#include <iostream>

#include "GameSetup.h"
#include "Harness.h"
#include "LevelCheck.h"
#include "Options.h"
#include "WindowMode.h"
#include "window/EntryPoint.h"

// SDL's entry point wants exactly this signature.
int main(int argc, char* argv[]) {
    app::Options options;
    try {
        options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::UsageError& e) {
        std::cerr << "truckgame: " << e.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::usageText();
        return 0;
    }
    // Comes before makeGame, so the check doesn't need the game built below.
    if (options.checkLevels) return app::runLevelCheck(options);
    std::unique_ptr<app::Game> game;
    try {
        game = app::makeGame(options);
    } catch (const std::exception& e) {
        std::cerr << "truckgame: " << e.what() << "\n";
        return 1;
    }
    // Only borrows the game, which main still owns and destroys on return.
    if (options.headless) return app::runHeadless(*game, options);
    return app::runWindow(std::move(game), options);
}
