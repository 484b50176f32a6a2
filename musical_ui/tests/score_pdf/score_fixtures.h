/*
 * Supplies what the score and report tests share: raw files on disk, a small QML item, a capture
 * of Qt's log output, and a two-song show with its player. PagedShow writes the show data and the
 * change log into a temporary folder before it constructs the player on that folder, and a test
 * can add a score archive there with WriteBytes and Folder(). MessageLog reaches the live recorder
 * through one static pointer under a mutex, because Qt's message handler is a plain function that
 * carries no object.
 */
#pragma once
// Fixtures of the score and report tests: a stand-in for the score item,
// a show whose songs carry score pages, and a recorder of Qt's messages.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/tests/score_pdf/score_archive_writer.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after the call. An empty array still creates the file, with length zero.
inline void WriteBytes(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// The names the controller uses on the score view, and a count of the
// updateImages() calls.
inline QQuickItem* MakeScoreItem(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
Item {
    property var imageListModel: null
    property int currentIndex: 0
    property int updates: 0
    signal pageChanged(int value)
    function updateImages() { updates++ }
})",
                      QUrl());
    // create() hands ownership to the caller and the item gets no parent, so the caller deletes
    // it, and does so while the engine still lives.
    return qobject_cast<QQuickItem*>(component.create());
}

// Every Qt message while alive, passed on to the handler before.
class MessageLog {
public:
    MessageLog() {
        // Held across the installation, so a message from another thread waits in Handle until
        // previous_ is set and can be passed on.
        std::lock_guard lock(Mutex());
        Current() = this;
        previous_ = qInstallMessageHandler(&MessageLog::Handle);
    }
    ~MessageLog() {
        // The old handler returns first; a call already inside Handle then finds either a whole
        // recorder or null, never one half destroyed.
        qInstallMessageHandler(previous_);
        std::lock_guard lock(Mutex());
        Current() = nullptr;
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    bool Contains(const QString& text) const {
        std::lock_guard lock(Mutex());
        for (const QString& message : messages_) {
            if (message.contains(text)) return true;
        }
        return false;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        QtMessageHandler previous = nullptr;
        {
            std::lock_guard lock(Mutex());
            if (MessageLog* log = Current()) {
                log->messages_.append(message);
                previous = log->previous_;
            }
        }
        // Runs with the mutex released, as std::mutex is not recursive and other threads may log
        // meanwhile.
        if (previous) previous(type, context, message);
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static MessageLog*& Current() {
        static MessageLog* current = nullptr;
        return current;
    }

    QStringList messages_;
    QtMessageHandler previous_ = nullptr;
};

// Songs "1" (pages 1 at 0 and 2 at 9600) and "2" (page 3 at 3840), 4/4, ten
// bars each, and their player on the test engine.
class PagedShow {
public:
    static constexpr uint32_t kLength = 19200;

    explicit PagedShow(const CL::ChangeLog& log)
        : PagedShow(log, {Song("1", {{0, 1}, {9600, 2}}), Song("2", {{3840, 3}})}) {}
    PagedShow(const CL::ChangeLog& log, const std::vector<SongDef>& songs) {
        WriteShowDataFile(show_.path(), "S.showdata", BuildShow("S", songs));
        WriteChangeLogFile(show_.path(), "S-1.0.logdata", log);
        player = std::make_shared<Ke2AudioInterface>(show_.path().string(), data_.path().string(), nullptr,
                                                     engine.Environment());
    }
    PagedShow() : PagedShow(ChangeLogBuilder("S").Song("1", "One", 480, kLength).Song("2", "Two", 480, kLength).Build()) {}

    std::filesystem::path Folder() const { return show_.path(); }

    // The keys of pages are start ticks and the values page numbers: {9600, 2} begins page 2 after
    // five bars of 1920 ticks.
    static SongDef Song(const std::string& number, std::map<uint32_t, uint32_t> pages = {{0, 1}}) {
        SongDef song{number, "Song " + number, 480, kLength};
        song.pages = std::move(pages);
        TrackDef track;
        // The number must start with digits, or stoi throws; "17" would give track id 1.
        track.id = static_cast<uint16_t>(std::stoi(number) % 16);
        track.name = "Beat";
        // One note a beat from bar 2 on; the last starts at 18720 and ends at 18960, inside
        // kLength.
        for (uint32_t tick = 1920; tick < kLength; tick += 480) {
            track.events.push_back(NoteOn(tick, 60));
            track.events.push_back(NoteOff(tick + 240, 60));
        }
        song.tracks = {track};
        return song;
    }

private:
    // Declared before engine and player, so both folders are removed after this object has let go
    // of the player.
    TempDir show_;
    TempDir data_;

public:
    TestEngine engine;
    std::shared_ptr<Ke2AudioInterface> player;
};

}  // namespace zarn::test
