// The address language of incoming OSC commands, and the safe form of a show
// name. A parsed address must say what it was built from: every part it
// found appears in the address.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "zarn_osc/Sources/codec/osc_address.h"

namespace {

using zarn::fuzz::Check;

bool SafeByte(unsigned char c) {
    return c < 0x80 && !(c >= 'A' && c <= 'Z') && std::string("#,* /?[]{}").find(static_cast<char>(c)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string safe = zarn::osc::MakeOscSafeName(text);
    Check(safe.size() == text.size(), "a safe name changed length");
    for (const char c : safe) Check(SafeByte(static_cast<unsigned char>(c)) || c == '_', "a safe name kept an unsafe byte");
    Check(zarn::osc::MakeOscSafeName(safe) == safe, "making a safe name twice changed it");

    try {
        const zarn::osc::OscAddress address = zarn::osc::ParseOscAddress(text);
        for (const std::string* part : {&address.show, &address.song, &address.id, &address.command}) {
            Check(text.find(*part) != std::string::npos, "a parsed address part is not in the address");
        }
    } catch (const std::exception&) {
    }
    return 0;
}
