#pragma once
// Runs the game binary with arguments and captures its exit code and output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a shell command line, output and errors together.
inline GameRun runCommand(const std::string& commandLine) {
    const std::string cmd = commandLine + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline GameRun runGame(const std::string& args, const std::string& env = "") {
    return runCommand(env + (env.empty() ? "" : " ") + "'" TRUCKGAME_BINARY "' " + args);
}

}  // namespace testing_support
