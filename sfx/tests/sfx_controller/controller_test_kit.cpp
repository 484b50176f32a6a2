/*
 * Builds the surroundings a controller test runs in: an in-memory repository, a Qt log recorder,
 * encoded tone files, and a fixture that ties them to the controller. SetUp writes the tones and
 * installs the fake output before it makes the controller; LoadAndWait then triggers a reload
 * through the mediator, and tests find the resulting players with IdOf and PlayerIds. Waits go
 * through WaitFor, so Qt events keep flowing meanwhile. The log buffer, the previous message
 * handler and the fake output are shared by the whole process.
 */
#include "sfx/tests/sfx_controller/controller_test_kit.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <future>

#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "tests/support/audio/audio_fixtures.h"

namespace zarn::audio::test {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<QString>& LogLines() {
    static std::vector<QString> lines;
    return lines;
}

// There is one slot for the process, so only one LogCapture may be alive at a time: a second would
// store CaptureMessage as its own predecessor and forward to itself without end.
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt may call this from whichever thread logs. The lock covers only the append and is released
// before forwarding, so a previous handler that logs again does not block on the mutex.
void CaptureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        std::lock_guard lock(LogMutex());
        LogLines().push_back(message);
    }
    if (PreviousHandler()) PreviousHandler()(type, context, message);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush brings a failed open or write to light here; the stream's destructor would swallow
    // it.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// 22050 frames at 44100 per second last 0.5 s, the length the duration checks expect.
std::vector<int16_t> Tone() { return zarn::test::audio::Sine(2, 44100, 22050); }

}  // namespace

// Duplicate event ids are not refused: GetById then answers the first match, while Update and
// Delete act on every match.
void MemoryRepository::Save(sfx::SfxDto dto) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(dto));
}

std::vector<sfx::SfxDto> MemoryRepository::Get() {
    std::lock_guard lock(mutex_);
    return std::vector<sfx::SfxDto>(records_.begin(), records_.end());
}

std::optional<sfx::SfxDto> MemoryRepository::GetById(std::any id) {
    std::lock_guard lock(mutex_);
    // The pointer form of any_cast gives null for an id of another type, such as a const char*, so
    // the search finds nothing instead of throwing.
    const auto* eventId = std::any_cast<std::string>(&id);
    for (const sfx::SfxDto& record : records_) {
        if (eventId && record.eventId() == *eventId) return record;
    }
    return std::nullopt;
}

void MemoryRepository::Update(std::any id, sfx::SfxDto dto) {
    std::lock_guard lock(mutex_);
    const auto* eventId = std::any_cast<std::string>(&id);
    for (sfx::SfxDto& record : records_) {
        if (eventId && record.eventId() == *eventId) record = dto;  // keeps the stored event id
    }
}

void MemoryRepository::Delete(std::any id) {
    std::lock_guard lock(mutex_);
    const auto* eventId = std::any_cast<std::string>(&id);
    std::erase_if(records_, [&](const sfx::SfxDto& record) { return eventId && record.eventId() == *eventId; });
}

sfx::SfxDto Record(const std::string& eventId, const std::string& name, const std::string& effectId) {
    return sfx::SfxDto::builder().eventId(eventId).name(name).effectId(effectId).type(PRIMARY).build();
}

FakeOutput& Output() {
    // Outlives every player, which may still end after a test's last line.
    static FakeOutput* const output = new FakeOutput();
    return *output;
}

LogCapture::LogCapture() {
    {
        std::lock_guard lock(LogMutex());
        LogLines().clear();
    }
    // Installed after the clearing, so lines logged from here on are kept and those of an earlier
    // capture are gone.
    PreviousHandler() = qInstallMessageHandler(CaptureMessage);
}

LogCapture::~LogCapture() { qInstallMessageHandler(PreviousHandler()); }

bool LogCapture::Contains(const QString& text) const {
    std::lock_guard lock(LogMutex());
    for (const QString& line : LogLines()) {
        if (line.contains(text)) return true;
    }
    return false;
}

std::vector<QString> LogCapture::Lines() const {
    std::lock_guard lock(LogMutex());
    return LogLines();
}

std::string ToneOgg() { return zarn::test::audio::EncodeOggVorbis(Tone(), 2, 44100); }
std::string ToneWav() { return zarn::test::audio::EncodeWav16(Tone(), 2, 44100); }

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    EnsureApplication();
    // Processes events between checks, so queued signals arrive while the test waits. On timeout
    // the result is false, and the caller has to check it.
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

std::vector<sfx::SfxDto> ControllerTest::Records() const {
    std::vector<sfx::SfxDto> records;
    records.push_back(Record("sfx.001", "Door", "door"));
    records.push_back(Record("sfx.002", "Bell", "bell"));
    return records;
}

void ControllerTest::SetUp() {
    static int testsInProcess = 0;
    // The skip leaves impl_ null, which TearDown takes as nothing to clean up. It returns from
    // this function only, so a derived SetUp must check IsSkipped() itself.
    if (++testsInProcess > 1) GTEST_SKIP() << "the controller lives until the process ends: run one test per process";
    EnsureApplication();

    zarn::test::StockManifest manifest;
    manifest.Sfx("door", "Door", "door.sfx").Sfx("bell", "Bell", "sub\\bell.sfx").Ambient("rain", "Rain", "rain.sfx");
    data_ = std::make_unique<zarn::test::SfxDataScope>(manifest);
    effectFolder_ = data_->effectFolder();
    const std::string ogg = ToneOgg();
    for (const char* file : {"door.sfx", "sub/bell.sfx", "rain.sfx"}) WriteFile(effectFolder_ / file, ogg);

    SfxPlayerControllerImpl::SetAudioBackend(Output().Backend());
    auto repository = std::make_unique<MemoryRepository>(Records());
    // The plain pointer is taken before ownership moves away, so tests can still reach the
    // records.
    repository_ = repository.get();
    std::unique_ptr<SfxRepository> handed = std::move(repository);
    controller_ = std::make_unique<SfxPlayerController>(handed);
    ASSERT_EQ(handed, nullptr) << "the first controller takes the repository";
    // The pointer is null by now, so this call fetches the existing instance and hands over
    // nothing.
    impl_ = SfxPlayerControllerImpl::instance(handed);
    list_ = controller_->getActiveAudioList();
}

void ControllerTest::TearDown() {
    if (!impl_) return;
    // Held sinks are let go first; otherwise held playbacks could not finish and the wait below
    // would run into its timeout. The data folder is released only after that wait.
    Output().HoldAtEnd(false);
    impl_->stop(true);
    EXPECT_TRUE(WaitFor([&] {
        for (const uint64_t id : PlayerIds()) {
            if (!impl_->Done(id)) return false;
        }
        return true;
    })) << "playbacks still running at the end of the test";
    list_.reset();
    data_.reset();
}

void ControllerTest::LoadAndWait() {
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    const bool loaded = WaitFor([&] {
        for (const sfx::SfxDto& record : repository_->Get()) {
            if (!impl_->GetPlayer(record.eventId())) return false;
            // Players are looked up by event id but readers by effect id, so "sfx.002" needs its
            // player and the reader "bell". A duration above zero marks the reader as decoded.
            const SfxFileInterface* reader = Reader(record.effectId());
            if (!reader || reader->Duration() <= 0.0f) return false;
        }
        return true;
    });
    ASSERT_TRUE(loaded) << "the definitions were not loaded and decoded in time";
}

uint64_t ControllerTest::IdOf(const std::string& eventId) {
    std::optional<uint64_t> found;
    for (const uint64_t id : PlayerIds()) {
        if ((*impl_->SfxData(id))->eventId() == eventId) found = id;
    }
    EXPECT_TRUE(found) << "no player for " << eventId;
    // The fallback is the largest 64-bit value, far outside the 0 to 63 that PlayerIds probes.
    return found.value_or(~uint64_t{0});
}

std::vector<uint64_t> ControllerTest::PlayerIds() {
    std::vector<uint64_t> ids;
    // Asks for each id in turn and takes out_of_range as "no such player". The result is
    // ascending, and a player with id 64 or above would be missed.
    for (uint64_t id = 0; id < 64; ++id) {
        try {
            impl_->GetPlayer(id);
            ids.push_back(id);
        } catch (const std::out_of_range&) {
        }
    }
    return ids;
}

std::shared_ptr<std::vector<double>> ControllerTest::RecordProgress(uint64_t id) {
    auto values = std::make_shared<std::vector<double>>();
    QObject::connect(list_.get(), &QAbstractItemModel::dataChanged, list_.get(),
                     [list = list_.get(), id, values](const QModelIndex& at, const QModelIndex&, const QList<int>& roles) {
                         // An empty role list, Qt's sign that all roles may have changed, is
                         // ignored here, and only the first row of a changed range is looked at.
                         if (!roles.contains(zarn::sfx::ActiveAudioListModel::ProgressRole)) return;
                         if (at.data(zarn::sfx::ActiveAudioListModel::IdRole).toULongLong() != id) return;
                         values->push_back(at.data(zarn::sfx::ActiveAudioListModel::ProgressRole).toDouble());
                     });
    return values;
}

const SfxFileInterface* ControllerTest::Reader(const std::string& key) {
    std::promise<const SfxFileInterface*> answer;
    impl_->onSfxFileRequested(key, answer);
    // Blocks without running the event loop, so the answer must be set during the call above or by
    // another thread.
    return answer.get_future().get();
}

}  // namespace zarn::audio::test
