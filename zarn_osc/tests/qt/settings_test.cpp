/*
 * Writes and reads OscSettings files in temporary folders, checking the exact text, the values
 * that come back and the handling of missing, damaged or foreign files. Write throws
 * std::runtime_error on failure. Read returns a text that describes the problem, empty for a
 * readable file, and changes the settings only when it finds an object whose version is the text
 * "1.0". The table cases each get a fresh TempDir, so no file carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace zarn::osc {
namespace {

// Binary mode keeps line ends as they are on disk, which the byte count below relies on. A file
// that cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The members stand in alphabetical order with four blanks of indent, and oscAllowedSenders is
// absent as long as no list is set.
const char* const kDefaultFile =
    "{\n    \"oscEnabled\": true,\n    \"oscListenPort\": 55037,\n    \"version\": \"1.0\"\n}\n";

TEST(OscSettingsWrite, DefaultValueWritesTheKnownFile) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("osc_settings.zarn");
    OscSettings().Write(path);
    EXPECT_EQ(Contents(path), kDefaultFile);
    // The five lines take 2 + 24 + 28 + 21 + 2 bytes, each ending in a single \n; with \r\n the
    // size would be 82.
    EXPECT_EQ(Contents(path).size(), 77u);
}

TEST(OscSettingsWrite, CreatesMissingFoldersAndRoundTrips) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("a/b/osc_settings.zarn");
    OscSettings written(false, 9000);
    written.oscAllowedSenders = std::vector<std::string>{"any", "10.0.0.0/8"};
    written.Write(path);

    // A new object holds the defaults: enabled, port 55037 and no list. All three differ from what
    // was written, so a Read that did nothing would fail the comparison.
    OscSettings read;
    read.Read(path);
    EXPECT_EQ(read, written);
    // The round trip would pass with any layout that Read understands; this pins how the list is
    // laid out.
    EXPECT_NE(Contents(path).find("\"oscAllowedSenders\": [\n        \"any\",\n        \"10.0.0.0/8\"\n    ]"),
              std::string::npos)
        << Contents(path);
}

TEST(OscSettingsWrite, AFailedWriteThrowsNamingThePathAndKeepsWhatWasThere) {
    zarn::test::TempDir dir;
    // The target is a folder: nothing can replace it.
    const std::string folder = dir.file("osc_settings.zarn");
    std::filesystem::create_directory(folder);
    // The file inside shows whether Write cleared the folder away before it failed.
    dir.write("osc_settings.zarn/keep", "kept");
    try {
        OscSettings().Write(folder);
        FAIL() << "the write reported success";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
    }
    EXPECT_EQ(Contents(dir.file("osc_settings.zarn/keep")), "kept");

    // The folder cannot be made because a file stands in its place.
    dir.write("blocker", "x");
    EXPECT_THROW(OscSettings().Write(dir.file("blocker/osc_settings.zarn")), std::runtime_error);
    EXPECT_EQ(Contents(dir.file("blocker")), "x");
}

TEST(OscSettingsRead, TakesVersionOneFilesAndKeepsValuesOtherwise) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        std::optional<OscSettings> expected;  // nullopt: the values stay as they were
    };
    // Start every read from values that differ from the defaults.
    const OscSettings before(false, 1234);
    OscSettings withSenders(true, 7000);
    withSenders.oscAllowedSenders = std::vector<std::string>{"192.168.1.0/24"};
    OscSettings mixedSenders(true, 7000);
    mixedSenders.oscAllowedSenders = std::vector<std::string>{"a", "b"};
    // With version "1.0" the members are judged one by one: a missing or mistyped oscEnabled comes
    // out as false, and a missing, fractional or text port as 0 rather than the earlier 1234. The
    // version must be text, so the number 1.0 changes nothing. In a list of senders, entries that
    // are not text are left out and the others keep their order.
    const Case cases[] = {
        {"full", R"({"version":"1.0","oscEnabled":true,"oscListenPort":7000})", OscSettings(true, 7000)},
        {"no enabled member", R"({"version":"1.0","oscListenPort":7000})", OscSettings(false, 7000)},
        {"no port", R"({"version":"1.0","oscEnabled":true})", OscSettings(true, 0)},
        {"port not whole", R"({"version":"1.0","oscEnabled":true,"oscListenPort":70.5})", OscSettings(true, 0)},
        {"port as text", R"({"version":"1.0","oscEnabled":true,"oscListenPort":"7000"})", OscSettings(true, 0)},
        {"enabled as text", R"({"version":"1.0","oscEnabled":"true","oscListenPort":7000})", OscSettings(false, 7000)},
        {"version 2.0", R"({"version":"2.0","oscEnabled":true,"oscListenPort":7000})", std::nullopt},
        {"version as number", R"({"version":1.0,"oscEnabled":true,"oscListenPort":7000})", std::nullopt},
        {"no version", R"({"oscEnabled":true,"oscListenPort":7000})", std::nullopt},
        {"not JSON", "oscEnabled=true", std::nullopt},
        {"top level array", R"([{"version":"1.0"}])", std::nullopt},
        {"missing file", nullptr, std::nullopt},
        {"senders",
         R"({"version":"1.0","oscEnabled":true,"oscListenPort":7000,"oscAllowedSenders":["192.168.1.0/24"]})",
         withSenders},
        {"senders not a list",
         R"({"version":"1.0","oscEnabled":true,"oscListenPort":7000,"oscAllowedSenders":"any"})",
         OscSettings(true, 7000)},
        {"senders with non-text entries",
         R"({"version":"1.0","oscEnabled":true,"oscListenPort":7000,"oscAllowedSenders":["a",3,"b"]})",
         mixedSenders},
    };
    for (const Case& c : cases) {
        zarn::test::TempDir dir;
        const std::string path = c.text ? dir.write("osc_settings.zarn", c.text) : dir.file("absent.zarn");
        OscSettings settings = before;
        // A version "1.0" file without a usable list must clear this one, since its expected value
        // holds no list; a file that is ignored must leave it in place.
        settings.oscAllowedSenders = std::vector<std::string>{"stale"};
        const OscSettings old = settings;
        settings.Read(path);
        // For nullopt the comparison is with the copy made before Read, stale list included, so
        // even a partial change would be noticed.
        EXPECT_EQ(settings, c.expected.value_or(old)) << c.name;
    }
}

// The window names a file that holds no settings at all; a file of another
// version is read (and ignored) on purpose, so it is not called damaged.
TEST(OscSettingsRead, OnlyAFileWithoutAJsonObjectIsDescribedAsUnreadable) {
    const struct {
        const char* text;
        const char* problem;  // "" when readable
    } cases[] = {
        {R"({"version":"1.0","oscEnabled":true,"oscListenPort":7000})", ""},
        {R"({"version":"2.0"})", ""},
        {"{}", ""},
        {R"({ "oscEnabled": true, "oscListenPort": 560)", "it is not valid JSON ("},
        {"", "it is not valid JSON ("},
        {R"([{"version":"1.0"}])", "it holds no JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        zarn::test::TempDir dir;
        const std::string problem = OscSettings().Read(dir.write("osc_settings.zarn", c.text));
        // The empty text is a prefix of everything, so the check below would pass for any problem;
        // readable files need an exact comparison.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            // Searching backwards from position 0 can match only at the very start, so the detail
            // after the prefix is left open.
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        }
    }
    zarn::test::TempDir dir;
    // A folder exists but cannot be opened as a file, which makes this a different case from a
    // missing file.
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(OscSettings().Read(dir.file("folder")).rfind("it cannot be opened (", 0), 0u);
}

// Global because qInstallMessageHandler takes a plain function pointer, and a lambda converts to
// one only if it captures nothing.
QStringList g_messages;

TEST(OscSettingsRead, WarnsOnlyWhenTheFileCannotBeOpened) {
    zarn::test::TempDir dir;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { g_messages << message; });
    OscSettings settings;
    settings.Read(dir.file("absent.zarn"));
    settings.Read(dir.write("broken.zarn", "{ not json"));
    // The earlier handler goes back in before the check, so messages from later tests do not land
    // in g_messages.
    qInstallMessageHandler(previous);
    // Two reads give one message: the absent file warns, while the broken one opens and so adds
    // nothing here.
    EXPECT_EQ(g_messages, QStringList{QStringLiteral("Failed to open osc settings file.")});
}

}  // namespace
}  // namespace zarn::osc
