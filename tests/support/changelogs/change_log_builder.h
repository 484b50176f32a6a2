#pragma once
// Change logs described in code. A builder starts a log with its show and
// customer names; Song() adds a song log, and the event calls that follow go
// to the song added last. Events are appended as given: keep them in tick
// order. Ids are left empty unless given.
//
//   CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show")
//                           .Song("1", "Overture").Vamp(480, 960).Marker(0, "Top")
//                           .Song("2", "Finale", 960, 7680).Sfx(960, zarn::test::SfxProps("bell"))
//                           .Output("OUT1", "Main")
//                           .Build();
#include <cstdint>
#include <memory>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "kit/uuid.h"

namespace zarn::test {

// The two peers every change log read from a file gets when it has none.
CL::NetworkPath QLabPeer();
CL::NetworkPath KestrunPeer();
// The single peer older change logs carried ("This Device", NETWORK1, port 55037).
CL::NetworkPath LegacyPeer();

// Default properties with the effect id and, when given, the output path.
CL::SfxProperties SfxProps(const std::string& effectId, const std::string& outputPath = "");

class ChangeLogBuilder {
public:
    explicit ChangeLogBuilder(const std::string& show = "S", const std::string& customer = "");

    // A fixed show-copy id instead of a new random one.
    ChangeLogBuilder& Id(const kit::UUID& id);
    ChangeLogBuilder& Id(const std::string& idText);
    // The content version.
    ChangeLogBuilder& Version(uint16_t major, uint16_t minor);

    ChangeLogBuilder& Song(const std::string& number, const std::string& name, uint16_t ppqn = 480,
                           uint32_t length = 1920);
    ChangeLogBuilder& Attacca(uint8_t state);

    // Events of the last song; std::logic_error when there is no song yet.
    ChangeLogBuilder& Vamp(uint32_t start, uint32_t end, int count = 0, const std::string& id = "");
    ChangeLogBuilder& Repeat(uint32_t start, uint32_t end, int count = 0, const std::string& id = "");
    ChangeLogBuilder& Cut(uint32_t start, uint32_t end, const std::string& id = "");
    ChangeLogBuilder& Transpose(uint32_t start, uint32_t end, int semitones, const std::string& id = "");
    ChangeLogBuilder& TempoScale(uint32_t start, uint32_t end, double factor, const std::string& id = "");
    ChangeLogBuilder& Marker(uint32_t tick, const std::string& text, const std::string& id = "");
    ChangeLogBuilder& Click(uint32_t start, uint32_t end, int value, const std::string& id = "");
    ChangeLogBuilder& Caesura(uint32_t tick, uint32_t versionTarget = 0, const std::string& id = "");
    ChangeLogBuilder& Fermata(uint32_t start, uint32_t end, const std::string& id = "");
    ChangeLogBuilder& Sfx(uint32_t tick, const CL::SfxProperties& properties, const std::string& id = "");
    ChangeLogBuilder& Ambient(uint32_t start, uint32_t end, const CL::SfxProperties& properties,
                              const std::string& id = "");
    ChangeLogBuilder& Osc(uint32_t tick, const std::string& networkId, const std::string& message,
                          const std::string& id = "");

    // Show-wide parts.
    ChangeLogBuilder& ShowSfx(const std::string& id, const CL::SfxProperties& properties);
    ChangeLogBuilder& Network(const CL::NetworkPath& path);
    ChangeLogBuilder& Output(const std::string& id, const std::string& name, const std::string& deviceId = "",
                             const std::string& deviceName = "");

    // A copy of the log built so far; the builder can go on.
    CL::ChangeLog Build() const;

private:
    CL::SongLog& LastSong_();

    CL::ChangeLog log_;
    // By number, not by pointer: a copied builder must add to its own copy.
    std::string last_;
    bool hasSong_ = false;
};

}  // namespace zarn::test
