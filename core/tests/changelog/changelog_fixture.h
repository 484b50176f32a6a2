/*
 * Builds change logs with known contents in memory and turns logs into JSON text and back for the
 * tests. FullLog gives every event kind an entry, and the tests name its ids, ticks and values
 * directly, so a change here reaches their expectations. ToJson and FromJson run the log's own
 * writer and reader, so a test can write a log, alter the text and read it again. Everything is
 * inline because several test files include this header.
 */
#pragma once
// Change logs built in code for the change-log tests.
#include <memory>
#include <sstream>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "kit/uuid.h"

namespace changelog_test {

// A new log draws its own id, and the id counts in equality. Setting this fixed one lets two
// separately built fixtures compare equal.
inline const kit::UUID kId(std::string("0123abcd-4567-89ef-0123-456789abcdef"));

// The effect id is derived from the name, "Thunder" giving "effect-Thunder". The repeat count of 2
// is not the reader's default of 0, so a lost value shows.
inline CL::SfxProperties Properties(const std::string& name, const std::string& outputPath) {
    CL::SfxProperties properties;
    properties.setName(name);
    properties.setOutputPath(outputPath);
    properties.setEffectId("effect-" + name);
    properties.setVolume(0.8f);
    properties.setReverb(0.25f);
    properties.setPan(0.1f);
    properties.setFadeInMs(500);
    properties.setFadeOutMs(1500);
    properties.setRepeats(2);
    return properties;
}

// Show "S", song "1" "A" at 480 ppqn and 1920 ticks, no events.
inline CL::ChangeLog MinimalLog() {
    CL::ChangeLog log;
    log.SetShowName("S");
    log.SetLicenseId(kId);
    log.AddSongLog(std::make_shared<CL::SongLog>("1", "A", 480, 1920));
    return log;
}

// One event of every kind with ids in song "12A", a second song, a show-wide
// sound effect, a network path and an output path.
inline CL::ChangeLog FullLog() {
    CL::ChangeLog log;
    log.SetShowName("Show \"One\"");
    log.SetCustomerName("Customer");
    log.SetLicenseId(kId);
    log.SetVersion(cmn::ZARNVersion(3, 14));

    // Added before song "2" but placed after it in number order, so in the JSON this song is at
    // index 1 of song_logs. With one event in each of its twelve sequences, tests can reach any of
    // them at index 0.
    auto song = std::make_shared<CL::SongLog>("12A", "Finale", 960, 123456);
    song->SetAttaccaState(1);
    song->GetVamps().push_back(CL::Vamp(100, 200, "v1", 3));
    song->GetRepeats().push_back(CL::Repeat(300, 400, "r1", 2));
    song->GetCuts().push_back(CL::Cut(500, 600, "c1", 0));
    song->GetTranspositions().push_back(CL::Transpose(700, 800, "t1", -3));
    song->GetTempoScales().push_back(CL::TempoScale(900, 1000, "ts1", 1.1));
    song->GetMarkers().push_back(CL::Marker(0, "Top", "m1"));
    song->GetClicks().push_back(CL::Click(1100, 1200, "cl1", 8));
    song->GetCaesuras().push_back(CL::Caesura(1300, "cs1", 2));
    song->GetFermatas().push_back(CL::Fermata(1400, 1500, "f1", 0));
    song->GetSfxs().push_back(CL::Sfx(1600, "s1", Properties("Thunder", "OUT1")));
    song->GetSfxAmbients().push_back(CL::SfxAmbient(1700, 1800, "a1", Properties("Rain", "OUT1")));
    // Read as a volume change by VolumeAtTick: -6 from tick 1900 on. NETWORK1 is the id of the
    // network path added further down.
    song->GetOscs().push_back(CL::Osc(1900, "o1", CL::OscProperties("/zarn/volume -6", "NETWORK1")));
    log.AddSongLog(song);
    log.AddSongLog(std::make_shared<CL::SongLog>("2", "Opening", 480, 3840));

    log.AddSoundEffect(std::make_unique<CL::Sfx>(0, "sfx.1", Properties("Bell", "OUT1")));
    log.GetNetworks().push_back(CL::NetworkPath("Lights", "NETWORK1", "10.0.0.7", CL::NetworkMode::tcp, 53000));
    log.GetOutputPaths()["OUT1"] = CL::OutputPath("OUT1", "Main", "dev-1", "Speakers");
    return log;
}

inline std::string ToJson(const CL::ChangeLog& log, const cmn::FileVersion& version = {6, 0}) {
    std::ostringstream out;
    log.WriteJson(out, version);
    return out.str();
}

// With full set to false the reader takes the file version and the show-wide parts alone. Its
// exceptions pass through to the caller.
inline CL::ChangeLog FromJson(const std::string& text, bool full = true) {
    CL::ChangeLog log;
    std::istringstream in(text);
    log.DeserializeJson(in, full);
    return log;
}

}  // namespace changelog_test
