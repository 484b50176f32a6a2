#pragma once
// Stretches of the show in which a sound effect is active. Only song
// intervals exist; records copy nothing else.
#include <cstdint>
#include <ostream>
#include <string>

#include "sfx_export.h"

enum IntervalType : int32_t {
    SEQUENCE = 0,
    SONG = 1,
};

class SFX_API IntervalInterface {
public:
    virtual ~IntervalInterface();
    virtual void type(IntervalType type) = 0;
    virtual IntervalType type() const = 0;
};

namespace zarn::audio {

// One stretch [start, end] (end inclusive) of one song.
class SFX_API SongInterval : public IntervalInterface {
public:
    SongInterval();
    SongInterval(std::string index, uint32_t start, uint32_t end);
    SongInterval(const SongInterval&);
    SongInterval(SongInterval&&) noexcept;
    SongInterval& operator=(const SongInterval&);
    SongInterval& operator=(SongInterval&&) noexcept;
    ~SongInterval() override;

    std::string index() const { return index_; }
    void index(const std::string& value) { index_ = value; }
    uint32_t start() const { return start_; }
    void start(uint32_t value) { start_ = value; }
    uint32_t end() const { return end_; }
    void end(uint32_t value) { end_ = value; }
    void type(IntervalType value) override { type_ = value; }
    IntervalType type() const override { return type_; }

private:
    std::string index_;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
    IntervalType type_ = SONG;
};

// "{ 'index': '<index>', 'start': <start>, 'end': <end> }"
SFX_API std::ostream& operator<<(std::ostream& out, const SongInterval& interval);

}  // namespace zarn::audio
