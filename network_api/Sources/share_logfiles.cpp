#include "network_api/Sources/share_logfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "kit/log_text.h"
#include "network_api/Sources/authorised_request.h"
#include "network_api/Sources/multipart_form.h"
#include "network_api/Sources/one_shot_upload.h"
#include "network_api/Sources/reply_wait.h"
#include "network_api/Sources/service_endpoints.h"
#include "network_api/Sources/url_for_log.h"

namespace zarn_download {

namespace {

using zarn::networking::ServiceEndpoints;

QUrl SecondApiUrl(const char* relative) {
    return QUrl(QString::fromStdString(ServiceEndpoints::Current().secondApiBase)).resolved(QUrl(relative));
}

struct Reply {
    int code = 0;
    QByteArray body;
};

// Waits for `reply` with the idle time-out; an incomplete reply has no body.
Reply Finish(QNetworkReply* reply) {
    const auto wait = zarn::networking::WaitForReply(*reply, zarn::networking::DefaultIdleTimeout());
    Reply result;
    result.code = wait == zarn::networking::ReplyWait::TimedOut ? 0 : zarn::networking::HttpStatusOf(*reply);
    if (result.code != 0 && reply->isOpen()) result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

QString TokenText(const std::string& token) {
    return QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size()));
}

// Regular files only, links left out, names ending in ".logdata" exactly as
// the folder lists them, in byte order of the names.
std::vector<std::filesystem::path> ChangeLogFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        static const std::string kExtension = ".logdata";
        if (name.size() < kExtension.size() ||
            name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
            continue;
        }
        files.push_back(std::filesystem::absolute(entry.path()));
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

bool Accepted(int code) { return code >= 200 && code < 300; }

}  // namespace

QByteArray QuotedFormFileName(const QByteArray& fileName) {
    QByteArray quoted;
    quoted.reserve(fileName.size());
    for (const char c : fileName) {
        if (c == '"') {
            quoted += "%22";
        } else if (c == '\r') {
            quoted += "%0D";
        } else if (c == '\n') {
            quoted += "%0A";
        } else {
            quoted += c;
        }
    }
    return quoted;
}

QByteArray AuthorisedGet(const QUrl& url, const std::string& bearerToken) {
    QNetworkAccessManager manager;
    return Finish(manager.get(zarn::networking::AuthorisedRequest(url, TokenText(bearerToken)))).body;
}

QByteArray PostChangelogMultipart(const QUrl& url, const std::string& bearerToken, const std::string& licenseUuid,
                                  const std::string& licenseTypeUuid, const std::string& showUuid,
                                  const std::string& changelogFilePath, int* httpStatus) {
    const QString path = QString::fromStdString(changelogFilePath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Failed to open changelog file: " + changelogFilePath);
    }
    zarn::networking::MultipartForm form;
    form.AddField("license_uuid", licenseUuid);
    form.AddField("license_type_uuid", licenseTypeUuid);
    form.AddField("show_uuid", showUuid);
    form.AddFile("uploaded_file", QFileInfo(path).fileName().toUtf8(), "application/octet-stream", file.readAll());
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error("Failed to open changelog file: " + changelogFilePath);
    }
    const QByteArray body = form.Body();

    QNetworkRequest request = zarn::networking::AuthorisedRequest(url, TokenText(bearerToken));
    request.setHeader(QNetworkRequest::ContentTypeHeader, form.ContentType());
    // The form reaches the service at most once: Qt may not send it again.
    auto* upload = new zarn::networking::OneShotUploadDevice(body);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(zarn::networking::OneShotUploadRequest(request, body.size()), upload);
    upload->setParent(reply);
    const Reply result = Finish(reply);
    if (httpStatus != nullptr) *httpStatus = result.code;
    std::cout << "POST multipart " << zarn::networking::UrlForLog(url) << " -> HTTP " << result.code << "\n"
              << kit::EscapeForLog(result.body.toStdString()) << std::endl;
    return result.body;
}

std::string FindShowUuid(const QByteArray& showListBody, const std::string& showName,
                         const std::string& licenseTypeUuid) {
    const QJsonDocument document = QJsonDocument::fromJson(showListBody);
    if (!document.isObject()) return {};
    const QString name = QString::fromStdString(showName);
    const QString type = QString::fromStdString(licenseTypeUuid);
    const QJsonValue results = document.object().value(QLatin1String("results"));
    for (const QJsonValue& element : results.toArray()) {
        const QJsonObject show = element.toObject();
        const QJsonValue showNameValue = show.value(QLatin1String("show_name"));
        const QJsonValue uuid = show.value(QLatin1String("show_uuid"));
        if (!showNameValue.isString() || showNameValue.toString() != name || !uuid.isString()) continue;
        for (const QJsonValue& showType : show.value(QLatin1String("show_types")).toArray()) {
            const QJsonValue license = showType.toObject().value(QLatin1String("license_type"));
            if (license.isString() && license.toString() == type) return uuid.toString().toStdString();
        }
    }
    return {};
}

QByteArray UploadChangelogApi2(const std::string& licenseUuid, const std::string& licenseTypeUuid,
                               const std::string& showUuid, const std::string& bearerToken,
                               const std::string& changelogFilePath, int* httpStatus) {
    const auto require = [](const std::string& value, const char* name) {
        if (value.empty()) throw std::runtime_error(std::string("UploadChangelogApi2: ") + name + " is empty.");
    };
    require(licenseUuid, "licenseUuid");
    require(licenseTypeUuid, "licenseTypeUuid");
    require(showUuid, "showUuid");
    require(bearerToken, "bearerToken");
    require(changelogFilePath, "changelogFilePath");
    if (!QFileInfo(QString::fromStdString(changelogFilePath)).isFile()) {
        throw std::runtime_error("UploadChangelogApi2: changelog file does not exist: " + changelogFilePath);
    }
    return PostChangelogMultipart(SecondApiUrl("changelogs/"), bearerToken, licenseUuid, licenseTypeUuid, showUuid,
                                  changelogFilePath, httpStatus);
}

void ShareLogfiles(const std::string& showFolder, const std::string& bearerToken, const std::string& licenseUuid,
                   const std::string& licenseTypeUuid, const std::string& showName) {
    if (licenseUuid.empty() || licenseTypeUuid.empty() || showName.empty()) {
        throw std::runtime_error("ShareLogfiles: missing license/show identifiers.");
    }
    const QByteArray showList = AuthorisedGet(SecondApiUrl("shows/"), bearerToken);
    const std::string showUuid = FindShowUuid(showList, showName, licenseTypeUuid);
    if (showUuid.empty()) throw std::runtime_error("ShareLogfiles: could not resolve showUuid.");

    const std::filesystem::path folder(showFolder);
    if (!std::filesystem::exists(folder)) return;
    const auto files = ChangeLogFiles(folder);

    // Every file is tried; a refused upload must not pass for a shared one.
    std::vector<std::string> failures;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        int code = 0;
        const QByteArray body =
            UploadChangelogApi2(licenseUuid, licenseTypeUuid, showUuid, bearerToken, file.string(), &code);
        if (Accepted(code)) {
            std::cout << "Uploaded " << name << ":\n" << kit::EscapeForLog(body.toStdString()) << std::endl;
        } else {
            std::cout << "Upload of " << name << " failed: HTTP " << code << std::endl;
            failures.push_back(name + " (HTTP " + std::to_string(code) + ")");
        }
    }
    if (!failures.empty()) {
        std::string message = "ShareLogfiles: " + std::to_string(failures.size()) + " of " +
                              std::to_string(files.size()) + " uploads failed: ";
        for (size_t i = 0; i < failures.size(); ++i) message += (i == 0 ? "" : ", ") + failures[i];
        throw std::runtime_error(message);
    }
}

}  // namespace zarn_download
