/*
 * Assembles a change log in memory through chained setters. Song adds a song log and remembers its
 * number; the event calls find that song again through LastSong_ and append to the list of their
 * kind, so they need a Song call first, while the show-wide calls work at any time. The free
 * functions supply peers and effect properties to pass in. Ticks, ranges and ids are stored as
 * given, with no check here.
 */
#include "tests/support/changelogs/change_log_builder.h"

#include <stdexcept>

namespace zarn::test {

CL::NetworkPath QLabPeer() {
    return {"QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000};
}
CL::NetworkPath KestrunPeer() {
    return {"Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037};
}
// Differs from KestrunPeer in the name alone, so a test that has to tell the two apart must
// compare names.
CL::NetworkPath LegacyPeer() {
    return {"This Device", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037};
}

CL::SfxProperties SfxProps(const std::string& effectId, const std::string& outputPath) {
    CL::SfxProperties properties;
    properties.setEffectId(effectId);
    properties.setOutputPath(outputPath);
    return properties;
}

ChangeLogBuilder::ChangeLogBuilder(const std::string& show, const std::string& customer) {
    log_.SetShowName(show);
    log_.SetCustomerName(customer);
}

ChangeLogBuilder& ChangeLogBuilder::Id(const kit::UUID& id) {
    log_.SetLicenseId(id);
    return *this;
}

// Converts the text and forwards to the other overload, so that the id is set in one place.
ChangeLogBuilder& ChangeLogBuilder::Id(const std::string& idText) {
    return Id(kit::UUID(idText));
}

ChangeLogBuilder& ChangeLogBuilder::Version(uint16_t major, uint16_t minor) {
    log_.SetVersion(cmn::ZARNVersion(major, minor));
    return *this;
}

// The number becomes the key for the calls that follow: after Song("1", ...) and Song("2", ...), a
// Vamp is added to song "2".
ChangeLogBuilder& ChangeLogBuilder::Song(const std::string& number, const std::string& name, uint16_t ppqn,
                                         uint32_t length) {
    log_.AddSongLog(std::make_shared<CL::SongLog>(number, name, ppqn, length));
    last_ = number;
    hasSong_ = true;
    return *this;
}

CL::SongLog& ChangeLogBuilder::LastSong_() {
    // The flag decides, not an empty last_, because a song may have been added with an empty
    // number. The throw has to come before the lookup, whose result is dereferenced unchecked.
    if (!hasSong_) throw std::logic_error("ChangeLogBuilder: add a song before its events");
    return *log_.GetSongLog(last_);
}

ChangeLogBuilder& ChangeLogBuilder::Attacca(uint8_t state) {
    LastSong_().SetAttaccaState(state);
    return *this;
}

// The event constructor takes the id before the count, the reverse of this method's order. Repeat,
// Transpose, TempoScale and Click swap their last two arguments in the same way.
ChangeLogBuilder& ChangeLogBuilder::Vamp(uint32_t start, uint32_t end, int count, const std::string& id) {
    LastSong_().GetVamps().push_back(CL::Vamp(start, end, id, count));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Repeat(uint32_t start, uint32_t end, int count, const std::string& id) {
    LastSong_().GetRepeats().push_back(CL::Repeat(start, end, id, count));
    return *this;
}

// The event's last argument is fixed at 0, here and in Fermata, so a test cannot choose it through
// the builder.
ChangeLogBuilder& ChangeLogBuilder::Cut(uint32_t start, uint32_t end, const std::string& id) {
    LastSong_().GetCuts().push_back(CL::Cut(start, end, id, 0));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Transpose(uint32_t start, uint32_t end, int semitones, const std::string& id) {
    LastSong_().GetTranspositions().push_back(CL::Transpose(start, end, id, semitones));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::TempoScale(uint32_t start, uint32_t end, double factor, const std::string& id) {
    LastSong_().GetTempoScales().push_back(CL::TempoScale(start, end, id, factor));
    return *this;
}

// Here the order stays the same, text and then id. Both are strings, so the compiler would not
// notice a swap.
ChangeLogBuilder& ChangeLogBuilder::Marker(uint32_t tick, const std::string& text, const std::string& id) {
    LastSong_().GetMarkers().push_back(CL::Marker(tick, text, id));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Click(uint32_t start, uint32_t end, int value, const std::string& id) {
    LastSong_().GetClicks().push_back(CL::Click(start, end, id, value));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Caesura(uint32_t tick, uint32_t versionTarget, const std::string& id) {
    LastSong_().GetCaesuras().push_back(CL::Caesura(tick, id, versionTarget));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Fermata(uint32_t start, uint32_t end, const std::string& id) {
    LastSong_().GetFermatas().push_back(CL::Fermata(start, end, id, 0));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Sfx(uint32_t tick, const CL::SfxProperties& properties, const std::string& id) {
    LastSong_().GetSfxs().push_back(CL::Sfx(tick, id, properties));
    return *this;
}

ChangeLogBuilder& ChangeLogBuilder::Ambient(uint32_t start, uint32_t end, const CL::SfxProperties& properties,
                                            const std::string& id) {
    LastSong_().GetSfxAmbients().push_back(CL::SfxAmbient(start, end, id, properties));
    return *this;
}

// OscProperties takes the message first and the network id second, the opposite of this method.
// Both are strings, so mixing them up would still compile.
ChangeLogBuilder& ChangeLogBuilder::Osc(uint32_t tick, const std::string& networkId, const std::string& message,
                                        const std::string& id) {
    LastSong_().GetOscs().push_back(CL::Osc(tick, id, CL::OscProperties(message, networkId)));
    return *this;
}

// Goes to the log itself, not to a song, so it works before the first Song call. The effect gets
// tick 0, as the caller has no tick to give.
ChangeLogBuilder& ChangeLogBuilder::ShowSfx(const std::string& id, const CL::SfxProperties& properties) {
    log_.AddSoundEffect(std::make_unique<CL::Sfx>(0, id, properties));
    return *this;
}

// Appends without looking for an equal entry: the same path given twice is listed twice.
ChangeLogBuilder& ChangeLogBuilder::Network(const CL::NetworkPath& path) {
    log_.GetNetworks().push_back(path);
    return *this;
}

// The id is both the key and a field of the entry, which keeps the two equal. A second call with
// the same id replaces the first output.
ChangeLogBuilder& ChangeLogBuilder::Output(const std::string& id, const std::string& name, const std::string& deviceId,
                                           const std::string& deviceName) {
    log_.GetOutputPaths()[id] = CL::OutputPath(id, name, deviceId, deviceName);
    return *this;
}

CL::ChangeLog ChangeLogBuilder::Build() const {
    return log_;
}

}  // namespace zarn::test
