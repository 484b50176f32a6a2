#pragma once
// What the show-end helpers raise at the ends of a song or of the show.
#include <stdexcept>
#include <string>

#include "zarn_player_core_export.h"

namespace zarn_ext {

class ZARN_PLAYER_CORE_API EndOfShow : public std::out_of_range {
public:
    explicit EndOfShow(const std::string& message);
    ~EndOfShow() override;
};

class ZARN_PLAYER_CORE_API StartOfShow : public std::out_of_range {
public:
    explicit StartOfShow(const std::string& message);
    ~StartOfShow() override;
};

class ZARN_PLAYER_CORE_API NoNextMarker : public std::runtime_error {
public:
    explicit NoNextMarker(const std::string& message);
    ~NoNextMarker() override;
};

}  // namespace zarn_ext
