#include "network_api/Sources/multipart_form.h"

#include <QUuid>

#include "network_api/Sources/share_logfiles.h"

namespace zarn::networking {

void MultipartForm::AddField(const QByteArray& name, const std::string& value) {
    parts_.push_back({"Content-Disposition: form-data; name=\"" + name + "\"\r\n", QByteArray::fromStdString(value)});
}

void MultipartForm::AddFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& contentType,
                            const QByteArray& bytes) {
    parts_.push_back({"Content-Type: " + contentType + "\r\nContent-Disposition: form-data; name=\"" + name +
                          "\"; filename=\"" + zarn_download::QuotedFormFileName(fileName) + "\"\r\n",
                      bytes});
}

QByteArray MultipartForm::Body() const {
    const auto occurs = [this](const QByteArray& boundary) {
        for (const Part& part : parts_) {
            if (part.body.contains(boundary) || part.headers.contains(boundary)) return true;
        }
        return false;
    };
    do {
        boundary_ = "zarn-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    } while (occurs(boundary_));

    QByteArray body;
    for (const Part& part : parts_) body += "--" + boundary_ + "\r\n" + part.headers + "\r\n" + part.body + "\r\n";
    body += "--" + boundary_ + "--\r\n";
    return body;
}

QByteArray MultipartForm::ContentType() const { return "multipart/form-data; boundary=" + boundary_; }

}  // namespace zarn::networking
