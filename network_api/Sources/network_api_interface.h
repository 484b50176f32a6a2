#pragma once
// The client of the first web API: POST requests under one base address whose
// query carries the credentials, octet-stream bodies and JSON replies. Every
// call blocks its thread in a nested event loop until the reply has finished
// (or has been silent for the idle time-out) and returns a result by value.
// Transport failures are results with code 0, never exceptions.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Sources/common/data_vector.h"
#include "network_api/Sources/network_api_records.h"
#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API NetworkApiInterface {
public:
    enum class RequestMethod { Get = 0, Post = 1 };

    static constexpr int API_SUCCESS = 200;
    static constexpr int API_BAD_REQUEST = 400;
    static constexpr int API_UNAUTHORIZED = 401;

    // The source of the "timestamp" parameter; tests fix it.
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The outcome of one request.
    class ZARN_NETWORKING_HTTP_API RequestResultBase {
    public:
        RequestResultBase() = default;
        RequestResultBase(const RequestResultBase&) = default;
        RequestResultBase(RequestResultBase&&) noexcept = default;
        RequestResultBase& operator=(const RequestResultBase&) = default;
        RequestResultBase& operator=(RequestResultBase&&) noexcept = default;
        virtual ~RequestResultBase();

        // Stores the body; with `parse` also reads it into the record.
        void SetMessage(const std::string& text, bool parse);
        std::string GetMessageString() const { return message; }
        // The service's "message" text when the body is a JSON object that has
        // one as a string; otherwise the body itself.
        std::string GetDisplayMessage() const;

        // HTTP status; 0 when no HTTP reply arrived (no connection, TLS
        // failure, a reply broken off, the idle time-out).
        int code = 0;
        // With code 0: the reply was given up after the idle time-out, rather
        // than failing to connect or breaking off.
        bool timedOut = false;
        // The whole reply body, byte for byte.
        std::string message;

    protected:
        virtual void ParseMessage_();
    };

    // The result of an endpoint: `value` holds the record after a 200 reply
    // whose body could be read, and is empty otherwise.
    template <typename T>
    class RequestResult : public RequestResultBase {
    public:
        RequestResult() = default;
        RequestResult(const RequestResult& other)
            : RequestResultBase(other), value(other.value ? std::make_unique<T>(*other.value) : nullptr) {}
        RequestResult(RequestResult&&) noexcept = default;
        RequestResult& operator=(const RequestResult& other) {
            if (this != &other) {
                RequestResultBase::operator=(other);
                value = other.value ? std::make_unique<T>(*other.value) : nullptr;
            }
            return *this;
        }
        RequestResult& operator=(RequestResult&&) noexcept = default;
        ~RequestResult() override = default;

        std::unique_ptr<T> value;

    protected:
        void ParseMessage_() override {
            auto fresh = std::make_unique<T>();
            if (ParseRecord(message, *fresh)) {
                value = std::move(fresh);
            } else {
                value.reset();
            }
        }
    };

    // On ServiceEndpoints::Current().firstApiBase.
    NetworkApiInterface();
    // `baseUrl`: scheme, host and optional port, no path, no trailing "/".
    explicit NetworkApiInterface(std::string baseUrl);

    // The credentials, sent as lower-case hex ("hash", and "director_code"
    // with editor calls only) and the product type in decimal ("type").
    void SetLicenseInfo(const zarn::core::DataVector& accountHash, int32_t productType,
                        const zarn::core::DataVector& editorCode = {});
    void SetClock(Clock clock);
    // A request with no byte moving for this long ends with code 0.
    void SetIdleTimeout(std::chrono::milliseconds timeout);

    // Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper case).
    static std::string Escape(const std::string& text);

    // GET "test" on the test gateway with the "hash" parameter alone; the
    // body is not read.
    RequestResultBase Test();

    RequestResult<FileInfoList> GetAllShowFiles();
    RequestResult<FileInfoList> GetAllKestrunFiles();
    RequestResult<ChangelogInfoList> GetAvailableLogs();
    RequestResult<ChangelogInfo> GetLatestLog();
    RequestResult<ShowInfo> GetShowInfo();
    RequestResult<ChangelogFullInfo> GetChangelogLinkByVersion(uint8_t major, uint8_t minor);
    // An editor call: std::runtime_error "Editor call made without including
    // Editor Code." before anything is sent when no editor code is set.
    RequestResult<UploadResult> SendChangelogByVersion(const zarn::core::DataVector& bytes, uint8_t major,
                                                       uint8_t minor);

private:
    using Params = std::map<std::string, std::string>;

    Params GetStandardParams_(bool editorCall) const;
    std::string GetTimestampStr_() const;
    std::string ConstructUrl_(const std::string& endpoint, const Params& params) const;
    static std::string ConstructUrl_(const std::string& base, const std::string& endpoint, const Params& params);
    void PerformRequest_(const std::string& url, RequestResultBase& result, RequestMethod method, const uint8_t* body,
                         uint64_t bodySize) const;
    template <typename T>
    RequestResult<T> Post_(const std::string& endpoint, const Params& params, const uint8_t* body = nullptr,
                           uint64_t bodySize = 0) const;

    std::string baseUrl_;
    zarn::core::DataVector accountHash_;
    zarn::core::DataVector editorCode_;
    int32_t productType_ = 0;
    Clock clock_;
    std::chrono::milliseconds idleTimeout_;
};

}  // namespace zarn::networking
