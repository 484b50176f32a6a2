#pragma once
// printf-style formatting into a std::string of any length.
#include <concepts>
#include <string>
#include <type_traits>

#include "kit_export.h"

namespace kit {

KIT_API std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The std::string form forwards to the checked one; only literals get the
// compiler's format check.
template <typename Text, typename... Args>
    requires std::same_as<std::remove_cvref_t<Text>, std::string>
std::string format(const Text& fmt, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return format(fmt.c_str(), args...);
#pragma GCC diagnostic pop
}

}  // namespace kit
