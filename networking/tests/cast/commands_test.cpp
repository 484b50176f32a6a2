// The nine cast commands against scripted sessions, with the bytes checked in
// both directions, and the result-byte errors.
#include <filesystem>
#include <functional>
#include <sstream>
#include <typeindex>

#include "core/Sources/common/file_io.h"
#include "networking/Sources/server_comm_error.h"
#include "networking/Sources/zarn_kestrun_cast_client.h"
#include "networking/tests/cast/cast_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::CastScript;
using zarn::test::FakeCastServer;
using zarn::test::GeneratedBytes;
using zarn::test::HexToBytes;
using zarn::test::TempDir;
using Version = MajorMinorVersion<unsigned short>;

std::vector<uint8_t> FileBytes(const std::string& path) { return zarn::ReadBinaryFile(path); }

TEST(CastCommands, EachOperationExchangesExactlyItsBytes) {
    struct Case {
        std::string name;
        std::function<void(CastScript&)> server;  // the operation's exchange
        std::string clientSends;
        std::function<void(ZarnKestrunCastClient&, const TempDir&)> run;
    };
    const std::string songHeader = R"({"song_name":"Overture","song_number":"12","data_size":10000})";
    const std::vector<Case> cases = {
        {"get_latest_log_version",
         [](CastScript& s) { s.ExpectHex("04").SendHex("01 05 00 02 00"); }, "04",
         [](ZarnKestrunCastClient& c, const TempDir&) { EXPECT_EQ(c.GetLatestLogVersion(), (Version{5, 2})); }},
        {"get_kestrun_version",
         [](CastScript& s) { s.ExpectHex("13").SendHex("01 34 12 FF FF"); }, "13",
         [](ZarnKestrunCastClient& c, const TempDir&) { EXPECT_EQ(c.GetKestrunVersion(), (Version{0x1234, 0xFFFF})); }},
        {"get_latest_log",
         [](CastScript& s) { s.ExpectHex("50").SendHex("01 02 00 07 00").SendChunk(GeneratedBytes(300)); }, "50",
         [](ZarnKestrunCastClient& c, const TempDir&) {
             std::ostringstream out;
             EXPECT_EQ(c.GetLatestLog(out), (Version{2, 7}));
             EXPECT_EQ(Bytes(out.str()), GeneratedBytes(300));
         }},
        {"get_score_file",
         [](CastScript& s) { s.ExpectHex("07").SendHex("01 10 27 00 00").SendGenerated(10000); }, "07",
         [](ZarnKestrunCastClient& c, const TempDir&) {
             std::ostringstream out;
             c.GetScoreFile(out);
             EXPECT_EQ(Bytes(out.str()), GeneratedBytes(10000));
         }},
        {"get_show_data",
         [](CastScript& s) { s.ExpectHex("51").SendHex("01 88 13 00 00").SendGenerated(5000); }, "51",
         [](ZarnKestrunCastClient& c, const TempDir&) {
             std::ostringstream out;
             c.GetShowData(out);
             EXPECT_EQ(Bytes(out.str()), GeneratedBytes(5000));
         }},
        {"get_artwork",
         [](CastScript& s) { s.ExpectHex("12").SendHex("01").SendChunk(GeneratedBytes(5000)); }, "12",
         [](ZarnKestrunCastClient& c, const TempDir& dir) {
             const std::string folder = dir.file("show/art");
             const std::string path = c.GetArtwork(folder);
             EXPECT_EQ(path, folder + "/AlbumArtwork.jpg");
             EXPECT_EQ(FileBytes(path), GeneratedBytes(5000));
             EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
         }},
        {"get_kestrun_file_info",
         [](CastScript& s) {
             s.ExpectHex("34").SendHex("01").SendChunkText(R"({"12 Overture.std":[10000,1700000000.5,"0xabc"]})");
         },
         "34",
         [](ZarnKestrunCastClient& c, const TempDir&) {
             const auto info = c.GetKestrunFileInfo();
             ASSERT_EQ(info->Data().size(), 1u);
             const auto& entry = info->Data().at("12 Overture.std");
             EXPECT_EQ(entry.Size(), 10000u);
             EXPECT_EQ(entry.Modified(), 1700000000.5);
             EXPECT_EQ(entry.Checksum(), HexToBytes("0A BC"));
         }},
        {"get_kestrun_file_by_number",
         [&](CastScript& s) {
             s.ExpectHex("10 04 00 00 00 22 31 32 22").SendHex("01").SendChunkText(songHeader).SendGenerated(10000);
         },
         "10 04 00 00 00 22 31 32 22",
         [](ZarnKestrunCastClient& c, const TempDir& dir) {
             ProgressRecorder recorder;
             c.RegisterReportProgressCallback(&recorder);
             const std::string folder = dir.file("missing/songs");
             const std::string path = c.GetKestrunFileByNumber("12", folder);
             c.RegisterReportProgressCallback(nullptr);
             EXPECT_EQ(path, folder + "/12 Overture.std");
             const auto bytes = FileBytes(path);
             EXPECT_EQ(bytes, GeneratedBytes(10000));
             EXPECT_NE(std::find(bytes.begin(), bytes.end(), 0x0A), bytes.end());
             EXPECT_EQ(recorder.statuses, std::vector<std::string>{"Downloading song 12: Overture"});
             EXPECT_EQ(recorder.progress, (std::vector<std::pair<uint64_t, uint64_t>>{{8192, 10000}, {10000, 10000}}));
             EXPECT_FALSE(fs::exists(path + ".tmp"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation is followed by a version query: had the operation left
        // bytes unread or read too many, the query would not give 5.2.
        CastScript script;
        c.server(script);
        script.ExpectHex("04").SendHex("01 05 00 02 00").ExpectHex("02").SendHex("01");
        FakeCastServer server(script);
        TempDir dir;
        ZarnKestrunCastClient client("127.0.0.1", server.Port(), kTimeoutMs);
        client.Connect();
        c.run(client, dir);
        EXPECT_EQ(client.GetLatestLogVersion(), (Version{5, 2}));
        client.Logout();
        ExpectServerSaw(server, c.clientSends + " 04 02");
        EXPECT_TRUE(server.PeerClosed());
    }
}

TEST(CastCommands, LogoutTakesAnyAnswerAndCloses) {
    for (const char* answer : {"01", "00", "FF"}) {
        SCOPED_TRACE(answer);
        FakeCastServer server(CastScript().ExpectHex("02").SendHex(answer));
        ZarnClient client("127.0.0.1", server.Port(), kTimeoutMs);
        client.Connect();
        EXPECT_NO_THROW(client.Logout());
        ExpectServerSaw(server, "02");
        EXPECT_TRUE(server.PeerClosed());
        ExpectThrowWithText<std::runtime_error>([&] { client.Read(1); }, "Socket not connected");
    }
}

TEST(CastCommands, AResultByteOtherThanOneNamesTheError) {
    struct Case {
        uint8_t result;
        std::type_index type;
        std::string text;
    };
    const Case cases[] = {
        {253, typeid(ServerTimeoutError), "Communication Timeout with Server"},
        {254, typeid(ServerCommError), "Server Communication Error"},
        {0, typeid(ServerCommError), "Server Communication Error"},
        {2, typeid(ServerCommError), "Server Communication Error"},
        {249, typeid(ServerCommError), "Server Communication Error"},
        {251, typeid(ServerCommError), "Server Communication Error"},
        {247, typeid(DiskObjectChangedError), "Disk object changed"},
        {248, typeid(EncryptionError), "Encryption Error"},
        {250, typeid(MismatchedLogVersionError), "Log version mismatch"},
        {252, typeid(ServerLoginError), "Error logging in"},
        {255, typeid(ServerNoLoginError), "Not logged in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // The length that would follow a success stays unread.
        FakeCastServer server(CastScript().ExpectHex("51").Send({c.result}).SendHex("10 27 00 00"));
        ZarnClient client("127.0.0.1", server.Port(), kTimeoutMs);
        client.Connect();
        std::ostringstream out;
        try {
            client.GetShowData(out);
            ADD_FAILURE() << "no error";
        } catch (const ServerCommError& e) {
            EXPECT_EQ(std::type_index(typeid(e)), c.type);
            EXPECT_EQ(std::string(e.what()), c.text + ": get_show_data");
            EXPECT_EQ(e.text, c.text);
            EXPECT_EQ(e.command, "get_show_data");
        }
        EXPECT_EQ(client.Read(4), HexToBytes("10 27 00 00"));
        EXPECT_TRUE(out.str().empty());
        client.Close();
        ExpectServerSaw(server, "51");
    }
}

}  // namespace
}  // namespace zarn::networking::test
