#pragma once
// The crash report: a header (product, version, time, machine, volumes) and
// timestamped records, written to an open stream and echoed to the console.
// The program rewrites "zarn_ke_error_log.txt" in its data folder with one
// report when an exception escapes start-up or the event loop.
#include <cstdint>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace zarn {

inline constexpr const char* kCrashLogFileName = "zarn_ke_error_log.txt";

// What the header says about the machine; taken from Qt by default, given by
// tests.
struct MachineFacts {
    struct Volume {
        std::string name;
        std::string rootPath;
        std::string fileSystemType;
        std::int64_t bytesAvailable = 0;
        std::int64_t bytesTotal = 0;
        bool valid = true;
        bool ready = true;
    };
    std::string cpuArchitecture;
    std::string productType;
    std::string kernelType;
    std::string kernelVersion;
    std::string hostName;
    std::vector<Volume> volumes;

    static MachineFacts Current();
};

class ErrorLog {
public:
    // Writes the header at once.
    ErrorLog(std::ostream& stream, const std::string& applicationName, const std::string& version);
    ErrorLog(std::ostream& stream, const std::string& applicationName, const std::string& version,
             const MachineFacts& facts);
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    void WriteLine(const std::string& text);
    void LogException(const std::exception& exception);

    static std::string Separator();
    static std::string Timestamp();
    // 64-bit FNV-1a of the host name, lower-case hex without leading zeros.
    static std::string HashedMachineId(const std::string& hostName);
    // The run-time type name of the exception, demangled.
    static std::string TypeName(const std::exception& exception);

private:
    void WriteHeader(const MachineFacts& facts);
    static void WriteSystemInformation(std::ostream& out, const MachineFacts& facts);
    static void WriteMountedVolumes(std::ostream& out, const MachineFacts& facts);

    bool echoToConsole = true;
    std::ostream* stream;
    std::mutex mutex;
    std::string applicationName;
    std::string version;
};

}  // namespace zarn
