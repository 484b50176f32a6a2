#pragma once
// The address language of incoming commands: "/zarn/" followed by optional
// "show", "song", "event" or "sfx" parts (each with its value) and a command
// word as the last piece.
#include <string>

namespace zarn::osc {

struct OscAddress {
    std::string show;
    std::string song;
    std::string id;       // after "event" or "sfx"
    std::string command;  // the last piece; empty when a part's value is last
    bool isEvent = false;
    bool isSfx = false;
};

// Throws std::runtime_error for addresses outside the language.
OscAddress ParseOscAddress(const std::string& address);

// The form in which a show name must appear in an address: lower-case ASCII,
// with "_" for every byte of 0x80 and above and for # , * space / ? [ ] { }.
std::string MakeOscSafeName(const std::string& name);

}  // namespace zarn::osc
