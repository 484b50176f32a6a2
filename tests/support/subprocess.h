#pragma once
// Runs one of our programs as a user would, from a test: its arguments, a
// few environment variables, and what it printed.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

struct ProgramRun {
    int exit = -1;  // -1: it did not end by itself
    std::string out;
    std::string err;
};

// Runs `argv` (argv[0] the program's path) to its end under umask 022, with
// `env` set on top of this process's environment; its standard output and
// error go through files in `scratch`, made when missing.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::filesystem::path& scratch);

}  // namespace zarn::test
