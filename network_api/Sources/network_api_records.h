#pragma once
// The records into which the first web API's 200 replies are read. Texts are
// UTF-8 bytes as the service sent them; numbers default to 0.
#include <cstdint>
#include <string>
#include <vector>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

// One file of a show as the service lists it.
struct FileInfo {
    std::string cloud_id;
    std::string file_type;  // "SHOWDATA", "SCORE", "ARTWORK", "SONG", "LOG", ...
    int64_t original_file_created = 0;
    int64_t file_uploaded = 0;
    int64_t size = 0;
    std::string checksum;
    std::string checksum_type;
    std::string link;
    std::string recommended_filename;  // empty when the service gives none
    std::string recommended_location;  // empty when the service gives none
    int32_t major_version = 0;
    int32_t minor_version = 0;
};

struct FileInfoList {
    std::vector<FileInfo> files;
    std::string customer_name;
    std::string show_name;
    std::string license_id;  // the show-copy id
};

// One change-log version kept on the service.
struct ChangelogInfo {
    uint8_t major = 0;
    uint8_t minor = 0;
    int32_t update_time = 0;
};

struct ChangelogInfoList {
    std::vector<ChangelogInfo> available_logs;  // in reply order
};

struct ChangelogFullInfo {
    uint8_t major = 0;
    uint8_t minor = 0;
    int32_t update_time = 0;
    std::string download_link;
    std::string recommendedFilename;
};

struct ShowInfo {
    std::string customer_name;
    std::string show_name;
    std::string license_id;
};

// A 200 reply to an upload; the body is not read.
struct UploadResult {};

// Each parser fills a fresh record from a 200 reply body. A body that is not
// the expected JSON (not JSON, not an object, a required text or object
// missing, any member of the wrong type, a number that is not an integer)
// gives false and one line on standard error; nothing is thrown. A missing
// number reads as 0; integers are cut to the field's width.
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, FileInfoList& record);
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, ChangelogInfoList& record);
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, ChangelogInfo& record);
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, ChangelogFullInfo& record);
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, ShowInfo& record);
ZARN_NETWORKING_HTTP_API bool ParseRecord(const std::string& body, UploadResult& record);

}  // namespace zarn::networking
