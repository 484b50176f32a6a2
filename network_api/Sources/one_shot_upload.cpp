#include "network_api/Sources/one_shot_upload.h"

#include <algorithm>
#include <cstring>

namespace zarn::networking {

OneShotUploadDevice::OneShotUploadDevice(QByteArray data, QObject* parent) : QIODevice(parent), data_(std::move(data)) {
    open(QIODevice::ReadOnly);
}

qint64 OneShotUploadDevice::bytesAvailable() const { return data_.size() - position_ + QIODevice::bytesAvailable(); }

bool OneShotUploadDevice::reset() { return position_ == 0; }

qint64 OneShotUploadDevice::readData(char* data, qint64 maxSize) {
    if (maxSize <= 0) return 0;
    // A sequential device reports its end by -1 once nothing is left.
    if (position_ >= data_.size()) return -1;
    const qint64 count = std::min(maxSize, data_.size() - position_);
    std::memcpy(data, data_.constData() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

qint64 OneShotUploadDevice::writeData(const char*, qint64) { return -1; }

QNetworkRequest OneShotUploadRequest(QNetworkRequest request, qint64 size) {
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    return request;
}

}  // namespace zarn::networking
