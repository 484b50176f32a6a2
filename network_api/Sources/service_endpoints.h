#pragma once
// The addresses of the web service, in one place: the first web API's base,
// its test gateway and the second web API's base. Every client of this
// library takes its base address from here. The build fixes the defaults
// (placeholders until deployment supplies the real origins); the program may
// replace them, and tests point them at a loopback server.
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

struct ZARN_NETWORKING_HTTP_API ServiceEndpoints {
    // An origin without a path, e.g. "https://api.example.com".
    std::string firstApiBase;
    // An origin without a path; Test() sends its probe there.
    std::string firstApiTestGateway;
    // A base whose path ends in "/api/", e.g. "https://example.com/api/".
    std::string secondApiBase;

    // The build's values.
    static ServiceEndpoints Defaults();
    // The values in force; safe from any thread.
    static ServiceEndpoints Current();
    // Replaces the values in force after Validate(); on a refusal nothing changes.
    static void Set(const ServiceEndpoints& endpoints);
    static void RestoreDefaults();

    // Throws std::invalid_argument naming the field and the rule it breaks:
    // not an absolute URL with a host; a scheme other than https (plain http
    // only for a loopback host); a user name, password, query or fragment; a
    // path on either first-API origin; a second-API base whose path does not
    // end in "/api/". The message never repeats the address itself.
    static void Validate(const ServiceEndpoints& endpoints);

    bool operator==(const ServiceEndpoints&) const = default;
};

}  // namespace zarn::networking
