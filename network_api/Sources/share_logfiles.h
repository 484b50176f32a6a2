#pragma once
// Sharing every change log of a show folder over the second web API: look
// the show up in the service's show list, then post each ".logdata" file as a
// multipart form to the change-log endpoint. Everything runs on the calling
// thread, each request in a nested event loop with the idle time-out.
#include <QByteArray>
#include <QUrl>
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn_download {

// Uploads the regular files (not links) of `showFolder` whose names end in
// ".logdata", in byte order of their names, under the show found in the show
// list by `showName` and `licenseTypeUuid`. A folder that does not exist
// uploads nothing. Throws std::runtime_error:
// "ShareLogfiles: missing license/show identifiers." (an empty licenseUuid,
// licenseTypeUuid or show name; an empty token is found only by the upload),
// "ShareLogfiles: could not resolve showUuid.", UploadChangelogApi2's
// texts (the sharing stops there), and after every file has been tried, when
// any upload was refused or got no reply,
// "ShareLogfiles: <n> of <m> uploads failed: <name> (HTTP <code>), ...".
ZARN_NETWORKING_HTTP_API void ShareLogfiles(const std::string& showFolder, const std::string& bearerToken,
                                            const std::string& licenseUuid, const std::string& licenseTypeUuid,
                                            const std::string& showName);

// Checks the arguments in order (each empty one, then a path that names no
// file), throwing std::runtime_error "UploadChangelogApi2: <what> ...", then
// posts the file to "changelogs/" under the second web API's base. Returns
// the reply body; `httpStatus`, when given, receives the status (0 without
// an HTTP reply).
ZARN_NETWORKING_HTTP_API QByteArray UploadChangelogApi2(const std::string& licenseUuid,
                                                        const std::string& licenseTypeUuid, const std::string& showUuid,
                                                        const std::string& bearerToken,
                                                        const std::string& changelogFilePath,
                                                        int* httpStatus = nullptr);

// The show's id: the "show_uuid" of the first element of "results" whose
// "show_name" equals `showName` and one of whose "show_types" has the
// "license_type" `licenseTypeUuid`, both compared exactly. Empty when nothing
// matches or the body is not a JSON object.
ZARN_NETWORKING_HTTP_API std::string FindShowUuid(const QByteArray& showListBody, const std::string& showName,
                                                  const std::string& licenseTypeUuid);

// A GET carrying the token and no other header; the body whatever the
// status, empty without an HTTP reply.
ZARN_NETWORKING_HTTP_API QByteArray AuthorisedGet(const QUrl& url, const std::string& bearerToken);

// Posts the multipart form license_uuid, license_type_uuid, show_uuid,
// uploaded_file (the file's bytes as application/octet-stream under its own
// name), sent at most once (a connection cut before the reply is a failure
// with status 0, never a second upload), and
// prints "POST multipart <scheme://host:port/path> -> HTTP <status>" and the body. Throws
// std::runtime_error "Failed to open changelog file: <path>" before sending
// anything when the file cannot be opened.
ZARN_NETWORKING_HTTP_API QByteArray PostChangelogMultipart(
    const QUrl& url, const std::string& bearerToken, const std::string& licenseUuid, const std::string& licenseTypeUuid,
    const std::string& showUuid, const std::string& changelogFilePath, int* httpStatus = nullptr);

// The file name as it goes into a part's header: `"`, CR and LF become
// %22, %0D and %0A so the name cannot end the quoted text or the header line.
ZARN_NETWORKING_HTTP_API QByteArray QuotedFormFileName(const QByteArray& fileName);

}  // namespace zarn_download
