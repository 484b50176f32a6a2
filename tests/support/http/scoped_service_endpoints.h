#pragma once
// Points the web clients' service addresses at a loopback server for the
// life of the object, then restores the addresses in force before. Header-only: the
// test program links zarn_networking_http itself.
#include <string>

#include "network_api/Sources/service_endpoints.h"

namespace zarn::test {

class ScopedServiceEndpoints {
public:
    // Every address on `origin` ("http://127.0.0.1:<port>"); the second web
    // API's base gets the path "/api/".
    explicit ScopedServiceEndpoints(const std::string& origin)
        : ScopedServiceEndpoints(zarn::networking::ServiceEndpoints{origin, origin, origin + "/api/"}) {}
    explicit ScopedServiceEndpoints(const zarn::networking::ServiceEndpoints& endpoints)
        : previous_(zarn::networking::ServiceEndpoints::Current()) {
        zarn::networking::ServiceEndpoints::Set(endpoints);
    }
    ~ScopedServiceEndpoints() {
        if (previous_ == zarn::networking::ServiceEndpoints::Defaults()) {
            zarn::networking::ServiceEndpoints::RestoreDefaults();
        } else {
            zarn::networking::ServiceEndpoints::Set(previous_);
        }
    }
    ScopedServiceEndpoints(const ScopedServiceEndpoints&) = delete;
    ScopedServiceEndpoints& operator=(const ScopedServiceEndpoints&) = delete;

private:
    zarn::networking::ServiceEndpoints previous_;
};

}  // namespace zarn::test
