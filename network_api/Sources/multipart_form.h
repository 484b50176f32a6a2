#pragma once
// A multipart/form-data body built in memory, so an upload can be handed to
// Qt as bytes that are read once (OneShotUploadDevice) rather than as a
// QHttpMultiPart, which Qt rewinds and sends again after a cut-off.
#include <QByteArray>
#include <string>
#include <vector>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API MultipartForm {
public:
    // A text part "form-data; name="<name>"" holding `value` as UTF-8.
    void AddField(const QByteArray& name, const std::string& value);
    // A file part "form-data; name="<name>"; filename="<fileName>"" with the
    // given content type; the file name is quoted with QuotedFormFileName.
    void AddFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& contentType,
                 const QByteArray& bytes);

    // The body, with a boundary that occurs in no part.
    QByteArray Body() const;
    // "multipart/form-data; boundary=..." for the last Body().
    QByteArray ContentType() const;

private:
    struct Part {
        QByteArray headers;  // each line ending in CRLF
        QByteArray body;
    };
    std::vector<Part> parts_;
    mutable QByteArray boundary_;
};

}  // namespace zarn::networking
