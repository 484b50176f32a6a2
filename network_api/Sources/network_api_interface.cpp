#include "network_api/Sources/network_api_interface.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <iostream>
#include <stdexcept>

#include "kit/rapidjson.h"
#include "network_api/Sources/one_shot_upload.h"
#include "network_api/Sources/reply_wait.h"
#include "network_api/Sources/service_endpoints.h"
#include "network_api/Sources/url_for_log.h"

namespace zarn::networking {

namespace {

std::string LowerHex(const zarn::core::DataVector& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint64_t i = 0; i < bytes.size(); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

NetworkApiInterface::RequestResultBase::~RequestResultBase() = default;

void NetworkApiInterface::RequestResultBase::SetMessage(const std::string& text, bool parse) {
    message = text;
    if (parse) ParseMessage_();
}

void NetworkApiInterface::RequestResultBase::ParseMessage_() {}

std::string NetworkApiInterface::RequestResultBase::GetDisplayMessage() const {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(message.data(), message.size());
    if (document.HasParseError() || !document.IsObject()) return message;
    const auto member = document.FindMember("message");
    if (member == document.MemberEnd() || !member->value.IsString()) return message;
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

NetworkApiInterface::NetworkApiInterface() : NetworkApiInterface(ServiceEndpoints::Current().firstApiBase) {}

NetworkApiInterface::NetworkApiInterface(std::string baseUrl)
    : baseUrl_(std::move(baseUrl)),
      clock_([] { return std::chrono::system_clock::now(); }),
      idleTimeout_(DefaultIdleTimeout()) {}

void NetworkApiInterface::SetLicenseInfo(const zarn::core::DataVector& accountHash, int32_t productType,
                                         const zarn::core::DataVector& editorCode) {
    accountHash_ = accountHash;
    productType_ = productType;
    editorCode_ = editorCode;
}

void NetworkApiInterface::SetClock(Clock clock) { clock_ = std::move(clock); }

void NetworkApiInterface::SetIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

std::string NetworkApiInterface::Escape(const std::string& text) {
    // The bytes as they are: a std::string here already holds UTF-8.
    const QByteArray encoded = QByteArray::fromStdString(text).toPercentEncoding();
    return encoded.toStdString();
}

NetworkApiInterface::Params NetworkApiInterface::GetStandardParams_(bool editorCall) const {
    Params params;
    params["hash"] = LowerHex(accountHash_);
    params["type"] = std::to_string(productType_);
    params["timestamp"] = GetTimestampStr_();
    if (editorCall) {
        if (editorCode_.size() == 0) throw std::runtime_error("Editor call made without including Editor Code.");
        params["director_code"] = LowerHex(editorCode_);
    }
    return params;
}

std::string NetworkApiInterface::GetTimestampStr_() const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
    return std::to_string(seconds);
}

std::string NetworkApiInterface::ConstructUrl_(const std::string& endpoint, const Params& params) const {
    return ConstructUrl_(baseUrl_, endpoint, params);
}

std::string NetworkApiInterface::ConstructUrl_(const std::string& base, const std::string& endpoint,
                                               const Params& params) {
    std::string url = base + "/" + Escape(endpoint);
    char separator = '?';
    for (const auto& [key, value] : params) {
        url += separator;
        url += Escape(key) + "=" + Escape(value);
        separator = '&';
    }
    return url;
}

void NetworkApiInterface::PerformRequest_(const std::string& url, RequestResultBase& result, RequestMethod method,
                                          const uint8_t* body, uint64_t bodySize) const {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));

    // The query holds the credentials: never print it, nor the reply's error
    // text, which repeats the whole URL.
    const QUrl& target = request.url();
    std::cout << "Performing Network Request " << UrlForLog(target) << " ("
              << (method == RequestMethod::Post ? "POST" : "GET") << ")" << std::endl;

    QNetworkReply* reply = nullptr;
    if (method == RequestMethod::Post && body != nullptr && bodySize > 0) {
        // An upload reaches the service at most once: Qt may not send it again.
        const QByteArray bytes(reinterpret_cast<const char*>(body), static_cast<qsizetype>(bodySize));
        auto* upload = new OneShotUploadDevice(bytes);
        reply = manager.post(OneShotUploadRequest(request, bytes.size()), upload);
        upload->setParent(reply);
    } else if (method == RequestMethod::Post) {
        reply = manager.post(request, QByteArray());
    } else {
        reply = manager.get(request);
    }

    const ReplyWait wait = WaitForReply(*reply, idleTimeout_);
    // An aborted reply is closed and has nothing left to read.
    const QByteArray received = reply->isOpen() ? reply->readAll() : QByteArray();
    result.code = wait == ReplyWait::TimedOut ? 0 : HttpStatusOf(*reply);
    result.timedOut = wait == ReplyWait::TimedOut;
    if (wait == ReplyWait::TimedOut) {
        std::cerr << "Network request to " << UrlForLog(target) << " abandoned after " << idleTimeout_.count()
                  << " ms without data" << std::endl;
    } else if (result.code == 0) {
        std::cerr << "Network request to " << UrlForLog(target) << " failed before a complete reply" << std::endl;
    }
    result.SetMessage(received.toStdString(), result.code == API_SUCCESS);
    reply->deleteLater();
}

template <typename T>
NetworkApiInterface::RequestResult<T> NetworkApiInterface::Post_(const std::string& endpoint, const Params& params,
                                                                 const uint8_t* body, uint64_t bodySize) const {
    RequestResult<T> result;
    PerformRequest_(ConstructUrl_(endpoint, params), result, RequestMethod::Post, body, bodySize);
    return result;
}

NetworkApiInterface::RequestResultBase NetworkApiInterface::Test() {
    const Params params{{"hash", LowerHex(accountHash_)}};
    RequestResultBase result;
    PerformRequest_(ConstructUrl_(ServiceEndpoints::Current().firstApiTestGateway, "test", params), result,
                    RequestMethod::Get, nullptr, 0);
    return result;
}

NetworkApiInterface::RequestResult<FileInfoList> NetworkApiInterface::GetAllShowFiles() {
    return Post_<FileInfoList>("getallshowfiles", GetStandardParams_(false));
}

NetworkApiInterface::RequestResult<FileInfoList> NetworkApiInterface::GetAllKestrunFiles() {
    return Post_<FileInfoList>("getkestrunfiles", GetStandardParams_(false));
}

NetworkApiInterface::RequestResult<ChangelogInfoList> NetworkApiInterface::GetAvailableLogs() {
    return Post_<ChangelogInfoList>("getavailablelogs", GetStandardParams_(false));
}

NetworkApiInterface::RequestResult<ChangelogInfo> NetworkApiInterface::GetLatestLog() {
    return Post_<ChangelogInfo>("getlatestlog", GetStandardParams_(false));
}

NetworkApiInterface::RequestResult<ShowInfo> NetworkApiInterface::GetShowInfo() {
    return Post_<ShowInfo>("getshowinfo", GetStandardParams_(false));
}

NetworkApiInterface::RequestResult<ChangelogFullInfo> NetworkApiInterface::GetChangelogLinkByVersion(uint8_t major,
                                                                                                     uint8_t minor) {
    Params params = GetStandardParams_(false);
    params["major_version"] = std::to_string(major);
    params["minor_version"] = std::to_string(minor);
    return Post_<ChangelogFullInfo>("getchangeloglinkbyversion", params);
}

NetworkApiInterface::RequestResult<UploadResult> NetworkApiInterface::SendChangelogByVersion(
    const zarn::core::DataVector& bytes, uint8_t major, uint8_t minor) {
    Params params = GetStandardParams_(true);
    params["version_major"] = std::to_string(major);
    params["version_minor"] = std::to_string(minor);
    return Post_<UploadResult>("sendchangelogbyversion", params, bytes.data(), bytes.size());
}

}  // namespace zarn::networking
