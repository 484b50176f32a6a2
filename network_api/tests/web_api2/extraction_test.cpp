// How replies become results: the page fields, every member of a file and a
// link, members of the wrong type, non-JSON bodies, the object check, and
// that extraction happens whatever the status.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <stdexcept>

#include "network_api/tests/web_api2/web_api2_fixture.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;
using Listing = NetworkApiInterface2::ListingType;

QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

FileListResult Files(const std::string& body) {
    FileListResult result;
    result.Response(QByteArray::fromStdString(body));
    return result;
}

FileResult OneFile(const std::string& file) {
    const auto result = Files(R"({"results":[)" + file + "]}");
    EXPECT_EQ(result.Files().size(), 1u);
    return result.Files().empty() ? FileResult() : result.Files().front();
}

TEST(Extraction, PageFieldsAndOnlyObjectElements) {
    const auto result = Files(R"({"count":2,"next":null,"previous":"http://p/?page=1",
                                  "results":[{"file_name":"one"},7,{"file_name":"two"},"x",null]})");
    EXPECT_EQ(result.TotalFiles(), 2);
    EXPECT_EQ(result.Next(), QString());
    EXPECT_EQ(result.Previous(), QStringLiteral("http://p/?page=1"));
    ASSERT_EQ(result.Files().size(), 2u);
    EXPECT_EQ(result.Files()[0].FileName(), QStringLiteral("one"));
    EXPECT_EQ(result.Files()[1].FileName(), QStringLiteral("two"));
}

TEST(Extraction, PageMembersOfTheWrongTypeKeepDefaults) {
    struct Case {
        const char* body;
        int total;
        const char* next;
        size_t files;
    };
    const std::vector<Case> cases = {
        {R"({"count":"2","next":5,"results":{"file_name":"x"}})", 0, "", 0},
        {R"({"count":2.5,"next":"n","results":[]})", 0, "n", 0},
        {R"({"count":3000000000,"results":[{}]})", 0, "", 1},
        {R"({"count":-4})", -4, "", 0},
        {R"({})", 0, "", 0},
    };
    for (const auto& row : cases) {
        const auto result = Files(row.body);
        EXPECT_EQ(result.TotalFiles(), row.total) << row.body;
        EXPECT_EQ(result.Next(), QString::fromUtf8(row.next)) << row.body;
        EXPECT_EQ(result.Files().size(), row.files) << row.body;
        EXPECT_TRUE(result.ResponseJson().isObject()) << row.body;
    }
}

TEST(Extraction, EveryMemberOfAFile) {
    const FileResult file = OneFile(R"({"file_uuid":"u-1","file_name":"Song.mid","version_major":3,
        "version_minor":14,"active":true,"file_type":"song","file_size":9007199254740992,
        "file_date":"2024-03-01T10:00:00.123+01:00","created_date":"2023-12-31T23:59:59Z"})");
    EXPECT_EQ(file.FileUuid(), QStringLiteral("u-1"));
    EXPECT_EQ(file.FileName(), QStringLiteral("Song.mid"));
    EXPECT_EQ(file.VersionMajor(), 3);
    EXPECT_EQ(file.VersionMinor(), 14);
    EXPECT_TRUE(file.Active());
    EXPECT_EQ(file.FileType(), QStringLiteral("song"));
    EXPECT_EQ(file.FileSize(), 9007199254740992);
    EXPECT_EQ(file.FileDate(), Utc(2024, 3, 1, 9, 0, 0, 123));
    EXPECT_EQ(file.FileDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(file.CreatedDate(), Utc(2023, 12, 31, 23, 59, 59, 0));
    EXPECT_EQ(file.CreatedDate().timeSpec(), Qt::UTC);
}

TEST(Extraction, FileMembersOfTheWrongTypeOrShapeKeepDefaults) {
    const FileResult file = OneFile(R"({"file_uuid":5,"file_name":null,"version_major":"3","version_minor":1.5,
        "active":1,"file_type":["song"],"file_size":1.5,"file_date":"yesterday","created_date":20240301})");
    const FileResult none;
    EXPECT_EQ(file.FileUuid(), none.FileUuid());
    EXPECT_EQ(file.FileName(), none.FileName());
    EXPECT_EQ(file.VersionMajor(), 0);
    EXPECT_EQ(file.VersionMinor(), 0);
    EXPECT_FALSE(file.Active());
    EXPECT_EQ(file.FileType(), QString());
    EXPECT_EQ(file.FileSize(), 0);
    EXPECT_FALSE(file.FileDate().isValid());
    EXPECT_FALSE(file.CreatedDate().isValid());
}

TEST(Extraction, DatesWithAndWithoutMilliseconds) {
    struct Case {
        const char* text;
        QDateTime expected;  // invalid: left invalid
    };
    const std::vector<Case> cases = {
        {"2024-03-01T10:00:00.123+01:00", Utc(2024, 3, 1, 9, 0, 0, 123)},
        {"2024-03-01T10:00:00+01:00", Utc(2024, 3, 1, 9, 0, 0, 0)},
        {"2024-02-29T23:30:00.5-02:00", Utc(2024, 3, 1, 1, 30, 0, 500)},
        {"2024-03-01T10:00:00.123Z", Utc(2024, 3, 1, 10, 0, 0, 123)},
        {"2024-13-01T10:00:00Z", QDateTime()},
        {"01.03.2024 10:00", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& row : cases) {
        const FileResult file = OneFile(std::string(R"({"file_date":")") + row.text + "\"}");
        EXPECT_EQ(file.FileDate().isValid(), row.expected.isValid()) << row.text;
        if (row.expected.isValid()) {
            EXPECT_EQ(file.FileDate(), row.expected) << row.text;
            EXPECT_EQ(file.FileDate().timeSpec(), Qt::UTC) << row.text;
        }
    }
}

TEST(Extraction, EveryMemberOfALink) {
    SecureLinksResult result;
    result.Response(R"({"count":1,"next":"n","previous":"p","results":[{"file_uuid":"u","file_name":"a.ogg",
        "uploaded_file":"https://cdn.example/a.ogg?sig=1","version_major":2,"version_minor":1,"active":true,
        "file_type":"audio","file_size":4096,"file_date":"2024-03-01T10:00:00.123+01:00",
        "created_date":"2024-03-02T00:00:00Z","checksum":"abc","checksum_type":"sha256"}]})");
    EXPECT_EQ(result.TotalLinks(), 1);
    EXPECT_EQ(result.Next(), QStringLiteral("n"));
    EXPECT_EQ(result.Previous(), QStringLiteral("p"));
    ASSERT_EQ(result.Links().size(), 1u);
    const FileLink& link = result.Links().front();
    EXPECT_EQ(link.FileUuid(), QStringLiteral("u"));
    EXPECT_EQ(link.FileName(), QStringLiteral("a.ogg"));
    EXPECT_EQ(link.UploadedFile(), QStringLiteral("https://cdn.example/a.ogg?sig=1"));
    EXPECT_EQ(link.VersionMajor(), 2);
    EXPECT_EQ(link.VersionMinor(), 1);
    EXPECT_EQ(link.FileType(), QStringLiteral("audio"));
    EXPECT_EQ(link.FileSize(), 4096);
    EXPECT_EQ(link.FileDate(), Utc(2024, 3, 1, 9, 0, 0, 123));
    EXPECT_EQ(link.CreatedDate(), Utc(2024, 3, 2, 0, 0, 0, 0));
    EXPECT_EQ(link.Checksum(), QStringLiteral("abc"));
    EXPECT_EQ(link.ChecksumType(), QStringLiteral("sha256"));
}

TEST(Extraction, BodiesThatAreNotAnObject) {
    // An array is JSON the listing cannot use: the caller hears of it.
    FileListResult files;
    EXPECT_THROW(
        {
            try {
                files.Response("[1,2]");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "FileList Response is not a valid JSON object.");
                throw;
            }
        },
        std::runtime_error);
    SecureLinksResult links;
    try {
        links.Response("[]");
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SecureLinks Response is not a valid JSON object.");
    }

    // Anything that is not a JSON object or array is kept as bytes only.
    for (const char* body : {"plain text", "", "\"just a string\"", "42", "{\"count\":2", "null"}) {
        FileListResult result;
        EXPECT_NO_THROW(result.Response(body)) << body;
        EXPECT_EQ(result.Response(), QByteArray(body)) << body;
        EXPECT_TRUE(result.ResponseJson().isNull()) << body;
        EXPECT_EQ(result.TotalFiles(), 0) << body;
        EXPECT_TRUE(result.Files().empty()) << body;
    }
}

struct StatusCase {
    int status;
    bool success;
};

class Statuses : public WebApi2Test, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Statuses, ExtractAtAnyStatus) {
    const int status = GetParam().status;
    server.Route("GET", "/api/license-files/filelist/",
                 HttpReply::Bytes(status, R"({"count":2,"next":null,"results":[{"file_uuid":"a"},7,{}]})"));
    server.Route("GET", "/api/license-files/securelinks/", HttpReply::Bytes(status, "[]"));
    NetworkApiInterface2 client = Client();

    const auto files = client.FileList(1, 100, Listing::Show, QString());
    EXPECT_EQ(files.Code(), status);
    EXPECT_EQ(files.Success(), GetParam().success);
    EXPECT_EQ(files.TotalFiles(), 2);
    EXPECT_EQ(files.Next(), QString());
    ASSERT_EQ(files.Files().size(), 2u);
    EXPECT_EQ(files.Files()[0].FileUuid(), QStringLiteral("a"));

    EXPECT_THROW(client.SecureLinks({QStringLiteral("a")}, 1, 10), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Codes, Statuses,
                         ::testing::Values(StatusCase{200, true}, StatusCase{201, false}, StatusCase{404, false},
                                           StatusCase{500, false}),
                         [](const auto& info) { return std::to_string(info.param.status); });

TEST_F(WebApi2Test, PlainTextReplyLeavesDefaults) {
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, "Service is down for maintenance"));
    const auto result = Client().FileList(1, 100, Listing::Show, QString());
    EXPECT_EQ(result.Code(), 200);
    EXPECT_EQ(result.Response(), QByteArray("Service is down for maintenance"));
    EXPECT_TRUE(result.ResponseJson().isNull());
    EXPECT_EQ(result.TotalFiles(), 0);
    EXPECT_TRUE(result.Files().empty());
}

TEST_F(WebApi2Test, ResultsAreCopiedWithTheirFields) {
    server.Route("GET", "/api/license-files/filelist/",
                 HttpReply::Bytes(200, R"({"count":1,"results":[{"file_name":"x"}]})"));
    FileListResult copy;
    {
        const FileListResult original = Client().FileList(1, 1, Listing::Show, QString());
        copy = original;
    }
    EXPECT_EQ(copy.Code(), 200);
    EXPECT_EQ(copy.TotalFiles(), 1);
    ASSERT_EQ(copy.Files().size(), 1u);
    EXPECT_EQ(copy.Files()[0].FileName(), QStringLiteral("x"));
    EXPECT_TRUE(copy.ResponseJson().isObject());
}

}  // namespace
}  // namespace zarn::networking::test
