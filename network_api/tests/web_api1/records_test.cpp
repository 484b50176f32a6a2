// Reading 200 replies into records: the shapes the service sends, and bodies
// of the wrong shape, which leave the record empty with one line on standard
// error and never throw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "network_api/Sources/network_api_interface.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

template <typename T>
using Result = NetworkApiInterface::RequestResult<T>;

// The record as a 200 reply with this body leaves it (null when empty).
template <typename T>
std::unique_ptr<T> Parse(const std::string& body) {
    // Fills a result by hand, without a server or a client. The code is set to 200 before the body
    // is handed over, and the record is moved out because the result is destroyed on return.
    Result<T> result;
    result.code = 200;
    result.SetMessage(body, true);
    return std::move(result.value);
}

TEST(Records, FileListWithEveryField) {
    // The numbers are chosen to expose narrowing. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so reading it as floating point would give a neighbouring value. 5000000000
    // does not fit in 32 bits, and 4294967298 is 2^32 + 2, which leaves 2. The unknown key must be
    // ignored, and the second file omits its numbers and has a null name.
    const auto list = Parse<FileInfoList>(R"({
        "customer_name": "Acme", "show_name": "Big Show", "license_id": "0A1b", "unknown": [1, 2],
        "files": [
            {"cloud_id": "c1", "file_type": "SONG", "original_file_created": 1700000000,
             "file_uploaded": 5000000000, "size": 9007199254740993, "checksum": "ab", "checksum_type": "sha256",
             "link": "https://files.invalid/1", "recommended_filename": "Overture.std",
             "recommended_location": "data", "major_version": 4294967298, "minor_version": -1},
            {"cloud_id": "c2", "file_type": "ARTWORK", "checksum": "", "checksum_type": "", "link": "l2",
             "recommended_filename": null}
        ]})");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->customer_name, "Acme");
    EXPECT_EQ(list->show_name, "Big Show");
    EXPECT_EQ(list->license_id, "0A1b");
    // Stops the test before the two entries are indexed if the count is wrong.
    ASSERT_EQ(list->files.size(), 2u);
    const FileInfo& song = list->files[0];
    EXPECT_EQ(song.cloud_id, "c1");
    EXPECT_EQ(song.file_type, "SONG");
    EXPECT_EQ(song.original_file_created, 1700000000);
    EXPECT_EQ(song.file_uploaded, 5000000000);
    EXPECT_EQ(song.size, 9007199254740993);
    EXPECT_EQ(song.checksum, "ab");
    EXPECT_EQ(song.checksum_type, "sha256");
    EXPECT_EQ(song.link, "https://files.invalid/1");
    EXPECT_EQ(song.recommended_filename, "Overture.std");
    EXPECT_EQ(song.recommended_location, "data");
    EXPECT_EQ(song.major_version, 2);  // the low 32 bits
    EXPECT_EQ(song.minor_version, -1);
    const FileInfo& art = list->files[1];
    EXPECT_EQ(art.cloud_id, "c2");
    EXPECT_EQ(art.size, 0);  // missing numbers read as 0
    EXPECT_EQ(art.original_file_created, 0);
    // A recommended name of null reads as empty text, just like the location, which is absent
    // altogether.
    EXPECT_EQ(art.recommended_filename, "");
    EXPECT_EQ(art.recommended_location, "");
}

TEST(Records, FileListWithoutFilesKeepsTheNames) {
    // The files may be left out, which gives an empty list. The three names may not: the table of
    // malformed bodies has rows where one is missing, null or a number.
    const auto list = Parse<FileInfoList>(R"({"customer_name":"A","show_name":"S","license_id":"L"})");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->files.empty());
    EXPECT_EQ(list->show_name, "S");
}

TEST(Records, ChangeLogLists) {
    const auto empty = Parse<ChangelogInfoList>(R"({"result":{"available_logs":[]}})");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->available_logs.empty());

    // Without a result object the record still exists and its list is empty. That differs from a
    // result of the wrong type, which leaves no record.
    const auto none = Parse<ChangelogInfoList>(R"({"status":"ok"})");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->available_logs.empty());

    // The order of the reply is kept, and the second log has no time, which reads as 0.
    const auto two = Parse<ChangelogInfoList>(
        R"({"result":{"available_logs":[{"major":6,"minor":1,"update_time":20},{"major":5,"minor":0}]}})");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->available_logs.size(), 2u);
    EXPECT_EQ(two->available_logs[0].major, 6);
    EXPECT_EQ(two->available_logs[0].minor, 1);
    EXPECT_EQ(two->available_logs[0].update_time, 20);
    EXPECT_EQ(two->available_logs[1].major, 5);
    EXPECT_EQ(two->available_logs[1].update_time, 0);
}

TEST(Records, LatestLogIsReadFromTheTopLevel) {
    const auto latest = Parse<ChangelogInfo>(R"({"major":5,"minor":2,"update_time":9})");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->major, 5);
    EXPECT_EQ(latest->minor, 2);
    EXPECT_EQ(latest->update_time, 9);

    // Numbers that are too wide are cut, not refused. 257 is 256 + 1 and 258 is 256 + 2, so their
    // low 8 bits are 1 and 2, and 4294967295 has all 32 bits set, which is -1 as a signed number.
    const auto wide = Parse<ChangelogInfo>(R"({"major":257,"minor":258,"update_time":4294967295})");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->major, 1);
    EXPECT_EQ(wide->minor, 2);
    EXPECT_EQ(wide->update_time, -1);

    // The values under "result" are not looked at for this record. Since missing numbers read as
    // 0, the outcome is a record full of zeros and not an empty pointer.
    const auto nested = Parse<ChangelogInfo>(R"({"result":{"major":5,"minor":2,"update_time":9}})");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->major, 0);
    EXPECT_EQ(nested->minor, 0);
    EXPECT_EQ(nested->update_time, 0);
}

TEST(Records, LinkAndShowInformation) {
    // The body is two raw literals that the compiler joins into one. Unlike the latest log, this
    // record is read from inside "result", and its file name key is spelled recommendedFilename,
    // not recommended_filename as in the file lists.
    const auto link = Parse<ChangelogFullInfo>(
        R"({"result":{"major":5,"minor":2,"update_time":7,"download_link":"https://x.invalid/l",)"
        R"("recommendedFilename":"show-5.2.logdata"}})");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->major, 5);
    EXPECT_EQ(link->minor, 2);
    EXPECT_EQ(link->update_time, 7);
    EXPECT_EQ(link->download_link, "https://x.invalid/l");
    EXPECT_EQ(link->recommendedFilename, "show-5.2.logdata");

    // The names are read from inside "show_info"; the same names at the top level are refused in
    // the table below.
    const auto show = Parse<ShowInfo>(R"({"show_info":{"customer_name":"A","show_name":"S","license_id":"L"}})");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->customer_name, "A");
    EXPECT_EQ(show->show_name, "S");
    EXPECT_EQ(show->license_id, "L");
}

// For uploads the code 200 alone is enough to create the record, so even a body that cannot be
// parsed is accepted.
TEST(Records, UploadResultIgnoresTheBody) { EXPECT_NE(Parse<UploadResult>("not JSON at all"), nullptr); }

// One row of the table of refused bodies. The function object hides which record type is parsed,
// so rows for different records fit in one array.
struct MalformedCase {
    const char* what;
    std::function<bool(const std::string&)> parses;
    std::string body;
};

// Reduces Parse to a yes or no, so that every record type yields a function of the same signature
// for the table.
template <typename T>
bool Parses(const std::string& body) {
    return Parse<T>(body) != nullptr;
}

// The three required names without the surrounding braces, so that a row can append a "files"
// member of its own.
const std::string kNames = R"("customer_name":"A","show_name":"S","license_id":"L")";
// A file with its required members, again without braces. A row that appends one bad member, such
// as "size":null, is then refused for that member and not for something missing.
const std::string kFile = R"("cloud_id":"c","file_type":"SONG","checksum":"x","checksum_type":"sha256","link":"l")";

TEST(Records, MalformedBodiesLeaveTheRecordEmpty) {
    // A number must be a JSON integer when it is present: "100", 1.5, 100.0 and null are all
    // refused, although leaving the number out reads as 0. The row of 100000 nested brackets is
    // there because a parser that recurses for each bracket could exhaust the stack.
    const MalformedCase cases[] = {
        {"not JSON", Parses<FileInfoList>, "<html>busy</html>"},
        {"empty body", Parses<ShowInfo>, ""},
        {"trailing bytes", Parses<ChangelogInfo>, R"({"major":1} x)"},
        {"top level array", Parses<FileInfoList>, "[]"},
        {"top level string", Parses<ChangelogInfo>, R"("5.2")"},
        {"top level number", Parses<ChangelogInfoList>, "7"},
        {"deep nesting", Parses<ChangelogInfo>, std::string(100000, '[') + std::string(100000, ']')},
        {"list without names", Parses<FileInfoList>, R"({"files":[]})"},
        {"name not text", Parses<FileInfoList>, R"({"customer_name":1,"show_name":"S","license_id":"L"})"},
        {"name null", Parses<FileInfoList>, R"({"customer_name":null,"show_name":"S","license_id":"L"})"},
        {"files not array", Parses<FileInfoList>, "{" + kNames + R"(,"files":{}})"},
        {"file not object", Parses<FileInfoList>, "{" + kNames + R"(,"files":["x"]})"},
        {"file without link", Parses<FileInfoList>,
         "{" + kNames + R"(,"files":[{"cloud_id":"c","file_type":"T","checksum":"x","checksum_type":"y"}]})"},
        {"size as text", Parses<FileInfoList>, "{" + kNames + R"(,"files":[{)" + kFile + R"(,"size":"100"}]})"},
        {"size fractional", Parses<FileInfoList>, "{" + kNames + R"(,"files":[{)" + kFile + R"(,"size":1.5}]})"},
        {"size whole but floating", Parses<FileInfoList>,
         "{" + kNames + R"(,"files":[{)" + kFile + R"(,"size":100.0}]})"},
        {"size null", Parses<FileInfoList>, "{" + kNames + R"(,"files":[{)" + kFile + R"(,"size":null}]})"},
        {"file name not text", Parses<FileInfoList>,
         "{" + kNames + R"(,"files":[{)" + kFile + R"(,"recommended_filename":3}]})"},
        {"result not object", Parses<ChangelogInfoList>, R"({"result":[]})"},
        {"logs not array", Parses<ChangelogInfoList>, R"({"result":{"available_logs":"none"}})"},
        {"log not object", Parses<ChangelogInfoList>, R"({"result":{"available_logs":[5]}})"},
        {"major as text", Parses<ChangelogInfo>, R"({"major":"5","minor":2})"},
        {"minor boolean", Parses<ChangelogInfo>, R"({"major":5,"minor":true})"},
        {"update time fractional", Parses<ChangelogInfo>, R"({"major":5,"minor":2,"update_time":9.5})"},
        {"link without result", Parses<ChangelogFullInfo>, R"({"download_link":"l","recommendedFilename":"f"})"},
        {"link without file name", Parses<ChangelogFullInfo>, R"({"result":{"download_link":"l"}})"},
        {"link not text", Parses<ChangelogFullInfo>, R"({"result":{"download_link":5,"recommendedFilename":"f"}})"},
        {"show info missing", Parses<ShowInfo>, "{" + kNames + "}"},
        {"show info not object", Parses<ShowInfo>, R"({"show_info":"x"})"},
        {"show name missing", Parses<ShowInfo>, R"({"show_info":{"customer_name":"A","license_id":"L"}})"},
    };
    for (const auto& row : cases) {
        zarn::test::OutputCapture capture;
        // Starts as true so that an exception, which would skip the assignment, also fails the
        // check that nothing was parsed.
        bool parsed = true;
        EXPECT_NO_THROW(parsed = row.parses(row.body)) << row.what;
        capture.Stop();
        EXPECT_FALSE(parsed) << row.what;
        const std::string err = capture.Err();
        // Counting line ends checks that exactly one line was written: none would hide the
        // problem, and several would mean it was reported more than once.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << row.what << ": " << err;
        EXPECT_EQ(capture.Out(), "") << row.what;
    }
}

}  // namespace
}  // namespace zarn::networking::test
