// Song files and the artwork come from the server: their headers and names are
// checked before anything is created, and a failed transfer leaves the folder
// as it was.
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/Sources/common/file_io.h"
#include "networking/Sources/zarn_kestrun_cast_client.h"
#include "networking/tests/cast/cast_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::CastScript;
using zarn::test::FakeCastServer;
using zarn::test::GeneratedBytes;
using zarn::test::TempDir;

const char* const kRequest12 = "10 04 00 00 00 22 31 32 22";

// Asks for song 12 from a server that answers with this header and a body of size bytes.
std::string FetchSong12(const std::string& header, uint64_t size, const std::string& folder,
                        ProgressRecorder* recorder = nullptr) {
    FakeCastServer server(CastScript().ExpectHex(kRequest12).SendHex("01").SendChunkText(header).SendGenerated(size));
    ZarnKestrunCastClient client("127.0.0.1", server.Port(), kTimeoutMs);
    client.RegisterReportProgressCallback(recorder);
    client.Connect();
    return client.GetKestrunFileByNumber("12", folder);
}

std::string Header(const std::string& number, const std::string& name, uint64_t size) {
    return R"({"song_name":")" + name + R"(","song_number":")" + number + R"(","data_size":)" + std::to_string(size) +
           "}";
}

TEST(CastSongFiles, NamesFromTheServerMustBeOneComponent) {
    struct Case {
        std::string number;
        std::string name;  // as JSON string content
        std::string stored;  // file name, or empty when refused
    };
    const Case cases[] = {
        {"12", "Overture", "12 Overture.std"},
        {"3a", "Pr\u00e9lude & Fugue (Reprise)", "3a Pr\u00e9lude & Fugue (Reprise).std"},
        {"12", "..", "12 ...std"},
        {"", "Entr'acte", " Entr'acte.std"},
        {"12", "a/b", ""},
        {"12", "../../escape", ""},
        {"1\\\\2", "x", ""},
        {"12", "a\\u0000b", ""},
        {"/etc", "passwd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + " " + c.name);
        TempDir dir;
        const std::string folder = dir.file("songs");
        if (c.stored.empty()) {
            ExpectThrowWithText<std::runtime_error>([&] { FetchSong12(Header(c.number, c.name, 16), 16, folder); },
                                                    "Unsafe song file name from server.");
            EXPECT_TRUE(fs::is_empty(dir.path()));
        } else {
            EXPECT_EQ(FetchSong12(Header(c.number, c.name, 16), 16, folder), folder + "/" + c.stored);
            EXPECT_EQ(zarn::ReadBinaryFile(folder + "/" + c.stored), GeneratedBytes(16));
        }
    }
}

TEST(CastSongFiles, AMalformedHeaderCreatesNothing) {
    const std::string headers[] = {
        "",
        "not json",
        "[]",
        R"("12 Overture")",
        R"({"song_number":"12","data_size":16})",
        R"({"song_name":"Overture","data_size":16})",
        R"({"song_name":"Overture","song_number":"12"})",
        R"({"song_name":null,"song_number":"12","data_size":16})",
        R"({"song_name":"Overture","song_number":12,"data_size":16})",
        R"({"song_name":"Overture","song_number":"12","data_size":-1})",
        R"({"song_name":"Overture","song_number":"12","data_size":16.5})",
        R"({"song_name":"Overture","song_number":"12","data_size":"16"})",
        R"({"song_name":"Overture","song_number":"12","data_size":16)",
        // Nested deeper than any call stack holds, inside the 1 MiB limit.
        std::string(1'000'000, '['),
    };
    for (const auto& header : headers) {
        SCOPED_TRACE(header);
        TempDir dir;
        ProgressRecorder recorder;
        ExpectThrowWithText<std::runtime_error>([&] { FetchSong12(header, 16, dir.file("songs"), &recorder); },
                                                "Bad song header from server.");
        EXPECT_TRUE(fs::is_empty(dir.path()));
        EXPECT_TRUE(recorder.statuses.empty());
    }
}

TEST(CastSongFiles, AFailedTransferKeepsTheOldFile) {
    enum class Fault { ShortBody, TempIsADirectory, TargetIsADirectory };
    struct Case {
        std::string name;
        bool artwork;
        Fault fault;
    };
    const Case cases[] = {
        {"song, peer closes mid-body", false, Fault::ShortBody},
        {"song, temporary file cannot be created", false, Fault::TempIsADirectory},
        {"song, target cannot be replaced", false, Fault::TargetIsADirectory},
        {"artwork, temporary file cannot be created", true, Fault::TempIsADirectory},
        {"artwork, target cannot be replaced", true, Fault::TargetIsADirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = c.artwork ? "AlbumArtwork.jpg" : "12 Overture.std";
        const std::string target = dir.file(fileName);
        const std::string temp = target + ".tmp";
        if (c.fault == Fault::TargetIsADirectory) {
            fs::create_directory(target);
            dir.write(fileName + "/keep", "old");
        } else {
            dir.write(fileName, "old");
        }
        if (c.fault == Fault::TempIsADirectory) fs::create_directory(temp);

        CastScript script;
        if (c.artwork) {
            script.ExpectHex("12").SendHex("01").SendChunk(GeneratedBytes(5000));
        } else {
            script.ExpectHex(kRequest12).SendHex("01").SendChunkText(Header("12", "Overture", 10000));
            if (c.fault == Fault::ShortBody) {
                script.SendGenerated(5000).Close();
            } else {
                script.SendGenerated(10000);
            }
        }
        FakeCastServer server(script);
        ZarnKestrunCastClient client("127.0.0.1", server.Port(), kTimeoutMs);
        client.Connect();
        if (c.artwork) {
            EXPECT_THROW(client.GetArtwork(dir.path().string()), std::runtime_error);
        } else {
            EXPECT_THROW(client.GetKestrunFileByNumber("12", dir.path().string()), std::runtime_error);
        }
        const std::string oldFile = c.fault == Fault::TargetIsADirectory ? target + "/keep" : target;
        EXPECT_EQ(zarn::ReadBinaryFile(oldFile), Bytes("old"));
        EXPECT_FALSE(fs::exists(temp));
    }
}

}  // namespace
}  // namespace zarn::networking::test
