#pragma once
// Upload data that can be read only once. Qt sends a request again when its
// connection closes before the first reply byte, provided it can rewind the
// upload data; for a change-log upload that would make the service store the
// same log twice. This device is sequential and refuses to rewind once read,
// so such a second attempt fails (QNetworkReply::ContentReSendError) and the
// caller reports the cut-off upload as the failure it is.
#include <QByteArray>
#include <QIODevice>
#include <QNetworkRequest>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API OneShotUploadDevice : public QIODevice {
public:
    explicit OneShotUploadDevice(QByteArray data, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // True only while nothing has been read: the data cannot come again.
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray data_;
    qint64 position_ = 0;
};

// The request for posting `size` bytes from a OneShotUploadDevice: Qt must
// neither buffer the data (a buffer could be sent again) nor guess its length.
ZARN_NETWORKING_HTTP_API QNetworkRequest OneShotUploadRequest(QNetworkRequest request, qint64 size);

}  // namespace zarn::networking
