#pragma once
// Helpers of the controller tests. The controller and the mediator live
// until the process ends, so every test runs in a process of its own (as
// ctest runs them); a second test in one process is skipped.
//
// ControllerTest makes, in order: the Qt application, a stock manifest with
// real Ogg Vorbis effects in a temporary sound-effect data folder, the fake
// audio output for every player, and the controller with a repository of
// the test's records.
#include <QString>

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/active_audio_list_model.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_controller.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "sfx/Sources/cross_platform/sfx_repository.h"
#include "sfx/tests/sfx_player/sfx_test_kit.h"
#include "tests/support/sfx/stock_manifest.h"

namespace zarn::audio::test {

// Sound-effect definitions held in memory; Get() answers what the test put in.
class MemoryRepository : public SfxRepository {
public:
    explicit MemoryRepository(std::vector<sfx::SfxDto> records) : records_(std::move(records)) {}

    void Save(sfx::SfxDto dto) override;
    std::vector<sfx::SfxDto> Get() override;
    std::optional<sfx::SfxDto> GetById(std::any id) override;
    void Update(std::any id, sfx::SfxDto dto) override;
    void Delete(std::any id) override;
    std::string GenerateEventId() override { return "sfx." + std::to_string(++generated_); }
    std::string PreviewEventId() override { return "sfx." + std::to_string(generated_ + 1); }

private:
    std::mutex mutex_;
    std::vector<sfx::SfxDto> records_;
    int generated_ = 100;
};

// One stock definition: event id, name, effect id.
sfx::SfxDto Record(const std::string& eventId, const std::string& name, const std::string& effectId);

// Every output of every player made in this process.
FakeOutput& Output();

// Qt log lines (every level) written since the last Clear().
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool Contains(const QString& text) const;
    std::vector<QString> Lines() const;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The definitions the repository starts with: sfx.001 "Door" (door),
    // sfx.002 "Bell" (bell).
    virtual std::vector<sfx::SfxDto> Records() const;

    // Reloads through the mediator and waits until every record has a
    // player whose reader is decoded.
    void LoadAndWait();
    // The id of the (last) player with that event id; fails the test if none.
    uint64_t IdOf(const std::string& eventId);
    // Ids of every player the controller holds now (ids are small here).
    std::vector<uint64_t> PlayerIds();
    // Records of every list progress change of the id from now on.
    std::shared_ptr<std::vector<double>> RecordProgress(uint64_t id);
    // The reader stored under the key, or null.
    const SfxFileInterface* Reader(const std::string& key);

    const std::filesystem::path& EffectFolder() const { return effectFolder_; }
    std::string EffectPath(const std::string& file) const { return (effectFolder_ / file).string(); }

    std::unique_ptr<zarn::test::SfxDataScope> data_;
    std::filesystem::path effectFolder_;
    MemoryRepository* repository_ = nullptr;  // owned by the controller
    std::unique_ptr<SfxPlayerController> controller_;
    SfxPlayerControllerImpl* impl_ = nullptr;
    std::shared_ptr<zarn::sfx::ActiveAudioListModel> list_;
};

// Half a second of a stereo tone at 44.1 kHz, as an Ogg Vorbis stream.
std::string ToneOgg();
// The same as a 16-bit WAV file.
std::string ToneWav();

// Runs the event loop until done() or the timeout; the one way tests wait.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace zarn::audio::test
