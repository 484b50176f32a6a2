#pragma once
// A version as two numbers, major then minor, as the cast server sends it.
namespace zarn::networking {

template <typename T>
struct MajorMinorVersion {
    T majorVersion{};
    T minorVersion{};

    bool operator==(const MajorMinorVersion&) const = default;
};

}  // namespace zarn::networking
