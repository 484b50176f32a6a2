// The address both web APIs print for a request: scheme, host, port and
// path, never what may carry credentials or ids (user, password, query,
// fragment).
#include "network_api/Sources/url_for_log.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace zarn::networking::test {
namespace {

TEST(UrlForLog, KeepsSchemeHostPortAndPathOnly) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://api.example.com/api/shows/", "https://api.example.com:443/api/shows/"},
        {"http://127.0.0.1:8080/api/changelogs/", "http://127.0.0.1:8080/api/changelogs/"},
        {"https://api.example.com/api/license-files/securelinks/?page=1&file_uuids[]=a",
         "https://api.example.com:443/api/license-files/securelinks/"},
        {"https://user:secret@api.example.com:8443/x?token=abc#part", "https://api.example.com:8443/x"},
        {"https://user@api.example.com/x", "https://api.example.com:443/x"},
        {"https://api.example.com/a%20b/#frag", "https://api.example.com:443/a%20b/"},
        {"https://api.example.com", "https://api.example.com:443"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlForLog(QUrl(QString::fromUtf8(c.url))), c.logged);
    }
}

}  // namespace
}  // namespace zarn::networking::test
