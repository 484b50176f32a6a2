#pragma once
// The results of the second web API: one request's status, body and parsed
// JSON, and the two paged listings built on it (files of a show or package,
// secure download links of chosen files). Fields are read only from members
// of the expected JSON type; anything else leaves the field at its default.
#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API Result {
public:
    Result() = default;
    Result(const Result&) = default;
    Result(Result&&) noexcept = default;
    Result& operator=(const Result&) = default;
    Result& operator=(Result&&) noexcept = default;
    virtual ~Result();

    // HTTP status; 0 when no HTTP reply arrived.
    void Code(int code) { code_ = code; }
    int Code() const { return code_; }
    // Stores the body; when it is a JSON object or array, keeps the document
    // and runs the extraction of the derived result, whatever the status.
    void Response(const QByteArray& bytes);
    const QByteArray& Response() const { return response_; }
    // Null unless the body was a JSON object or array.
    const QJsonDocument& ResponseJson() const { return responseJson_; }
    bool Success() const { return code_ == 200; }

protected:
    virtual void ExtractResponseJson_();

private:
    int code_ = 0;
    QByteArray response_;
    QJsonDocument responseJson_;
};

// One file of a listing. Default: empty texts, zeros, false, invalid dates.
class ZARN_NETWORKING_HTTP_API FileResult {
public:
    const QString& FileUuid() const { return fileUuid_; }
    void FileUuid(const QString& value) { fileUuid_ = value; }
    const QString& FileName() const { return fileName_; }
    void FileName(const QString& value) { fileName_ = value; }
    int VersionMajor() const { return versionMajor_; }
    void VersionMajor(int value) { versionMajor_ = value; }
    int VersionMinor() const { return versionMinor_; }
    void VersionMinor(int value) { versionMinor_ = value; }
    bool Active() const { return active_; }
    void Active(bool value) { active_ = value; }
    const QString& FileType() const { return fileType_; }
    void FileType(const QString& value) { fileType_ = value; }
    int64_t FileSize() const { return fileSize_; }
    void FileSize(int64_t value) { fileSize_ = value; }
    // In UTC.
    const QDateTime& FileDate() const { return fileDate_; }
    void FileDate(const QDateTime& value) { fileDate_ = value; }
    const QDateTime& CreatedDate() const { return createdDate_; }
    void CreatedDate(const QDateTime& value) { createdDate_ = value; }

    // Members "file_uuid", "file_name", "version_major", "version_minor",
    // "active", "file_type", "file_size", "file_date", "created_date".
    void ParseFromJson(const QJsonObject& object);

private:
    QString fileUuid_;
    QString fileName_;
    int versionMajor_ = 0;
    int versionMinor_ = 0;
    bool active_ = false;
    QString fileType_;
    int64_t fileSize_ = 0;
    QDateTime fileDate_;
    QDateTime createdDate_;
};

// One secure download link. Default: empty texts, zeros, invalid dates.
class ZARN_NETWORKING_HTTP_API FileLink {
public:
    const QString& FileUuid() const { return fileUuid_; }
    void FileUuid(const QString& value) { fileUuid_ = value; }
    const QString& FileName() const { return fileName_; }
    void FileName(const QString& value) { fileName_ = value; }
    // The secure URL the file is downloaded from.
    const QString& UploadedFile() const { return uploadedFile_; }
    void UploadedFile(const QString& value) { uploadedFile_ = value; }
    int VersionMajor() const { return versionMajor_; }
    void VersionMajor(int value) { versionMajor_ = value; }
    int VersionMinor() const { return versionMinor_; }
    void VersionMinor(int value) { versionMinor_ = value; }
    const QString& FileType() const { return fileType_; }
    void FileType(const QString& value) { fileType_ = value; }
    int64_t FileSize() const { return fileSize_; }
    void FileSize(int64_t value) { fileSize_ = value; }
    const QDateTime& FileDate() const { return fileDate_; }
    void FileDate(const QDateTime& value) { fileDate_ = value; }
    const QDateTime& CreatedDate() const { return createdDate_; }
    void CreatedDate(const QDateTime& value) { createdDate_ = value; }
    const QString& Checksum() const { return checksum_; }
    void Checksum(const QString& value) { checksum_ = value; }
    const QString& ChecksumType() const { return checksumType_; }
    void ChecksumType(const QString& value) { checksumType_ = value; }

    // The members of FileResult but "active", plus "uploaded_file",
    // "checksum" and "checksum_type".
    void ParseFromJson(const QJsonObject& object);

private:
    QString fileUuid_;
    QString fileName_;
    QString uploadedFile_;
    int versionMajor_ = 0;
    int versionMinor_ = 0;
    QString fileType_;
    int64_t fileSize_ = 0;
    QDateTime fileDate_;
    QDateTime createdDate_;
    QString checksum_;
    QString checksumType_;
};

// One page of "license-files/filelist/". A JSON body that is not an object
// makes Response() throw std::runtime_error "FileList Response is not a
// valid JSON object.".
class ZARN_NETWORKING_HTTP_API FileListResult : public Result {
public:
    int TotalFiles() const { return totalFiles_; }
    // Addresses of the neighbouring pages; empty when absent.
    const QString& Next() const { return next_; }
    const QString& Previous() const { return previous_; }
    const std::vector<FileResult>& Files() const { return files_; }

protected:
    void ExtractResponseJson_() override;

private:
    int totalFiles_ = 0;
    QString next_;
    QString previous_;
    std::vector<FileResult> files_;
};

// One page of "license-files/securelinks/"; throws like FileListResult with
// "SecureLinks Response is not a valid JSON object.".
class ZARN_NETWORKING_HTTP_API SecureLinksResult : public Result {
public:
    int TotalLinks() const { return totalLinks_; }
    const QString& Next() const { return next_; }
    const QString& Previous() const { return previous_; }
    const std::vector<FileLink>& Links() const { return links_; }

protected:
    void ExtractResponseJson_() override;

private:
    int totalLinks_ = 0;
    QString next_;
    QString previous_;
    std::vector<FileLink> links_;
};

}  // namespace zarn::networking
