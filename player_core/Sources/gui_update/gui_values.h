#pragma once
// Timeline entries presented as events, for lists that show them beside the
// change log's events. Each holds a pointer to the entry, not a copy: the
// entry must outlive the wrapper. Copies copy the pointers.
#include <cstdint>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/key.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/page_num.h"
#include "core/Sources/timeline/tempo.h"
#include "zarn_player_core_export.h"

namespace gui {

class ZARN_PLAYER_CORE_API BarsBeats : public cmn::ZarnEvent {
public:
    explicit BarsBeats(const TL::BarsBeats& entry) : entry_(&entry) {}
    ~BarsBeats() override;
    uint32_t abs_time() const override { return entry_->abs_time(); }
    uint8_t code() const override { return TL::BarsBeats::evt_code; }
    // "0012|03".
    std::string value() const override;
    using cmn::ZarnEvent::value;

private:
    const TL::BarsBeats* entry_;
};

class ZARN_PLAYER_CORE_API Key : public cmn::ZarnEvent {
public:
    explicit Key(const TL::Key& entry) : entry_(&entry) {}
    ~Key() override;
    uint32_t abs_time() const override { return entry_->abs_time(); }
    uint8_t code() const override { return TL::Key::evt_code; }
    // The key's name: "Eb Major".
    std::string value() const override;
    using cmn::ZarnEvent::value;

private:
    const TL::Key* entry_;
};

class ZARN_PLAYER_CORE_API Meter : public cmn::ZarnEvent {
public:
    explicit Meter(const TL::Meter& entry) : entry_(&entry) {}
    ~Meter() override;
    uint32_t abs_time() const override { return entry_->abs_time(); }
    uint8_t code() const override { return TL::Meter::evt_code; }
    // "6/8".
    std::string value() const override;
    using cmn::ZarnEvent::value;
    const TL::Meter& get_wrapped() const { return *entry_; }

private:
    const TL::Meter* entry_;
};

class ZARN_PLAYER_CORE_API PageNum : public cmn::ZarnEvent {
public:
    explicit PageNum(const TL::PageNum& entry) : entry_(&entry) {}
    ~PageNum() override;
    uint32_t abs_time() const override { return entry_->abs_time(); }
    uint8_t code() const override { return TL::PageNum::evt_code; }
    // The page number in decimal.
    std::string value() const override;
    using cmn::ZarnEvent::value;
    int int_value() const override { return static_cast<int>(entry_->page_number()); }
    using cmn::ZarnEvent::int_value;

private:
    const TL::PageNum* entry_;
};

class ZARN_PLAYER_CORE_API Tempo : public cmn::ZarnEvent {
public:
    explicit Tempo(const TL::Tempo& entry, const TL::Meter* meter = nullptr) : entry_(&entry), meter_(meter) {}
    ~Tempo() override;
    uint32_t abs_time() const override { return entry_->abs_time(); }
    uint8_t code() const override { return TL::Tempo::evt_code; }
    // Clicks of the meter per minute ("80.00") when a meter is set, quarter
    // notes per minute otherwise.
    std::string value() const override;
    using cmn::ZarnEvent::value;
    // The meter in force at the tempo's tick.
    void meter(const TL::Meter* meter) { meter_ = meter; }
    const TL::Meter* meter() const { return meter_; }

private:
    const TL::Tempo* entry_;
    const TL::Meter* meter_;
};

}  // namespace gui
