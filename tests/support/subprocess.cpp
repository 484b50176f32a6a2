/*
 * Forks, sends the child's output to two files and reads them back once the child has ended. Files
 * rather than pipes let the child print any amount without someone reading meanwhile.
 */
#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zarn::test {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    const std::string outPath = (scratch / "stdout").string();
    const std::string errPath = (scratch / "stderr").string();
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    // execv wants writable, null-terminated strings, hence the copy in args, which must stay
    // unchanged while raw points into it.
    for (std::string& arg : args) raw.push_back(arg.data());
    raw.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(022);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit, which skips the exit handlers and stdio buffers inherited
        // from the test process. 126 means the redirection failed, 127 that the program could not
        // be started.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    // A child ended by a signal, or a fork that failed, leaves exit at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}

}  // namespace zarn::test
