#pragma once
// The main window with shows of the operator's own beside the demo: MIDI
// files written to disk, shows made from them by the packager, and the show
// windows driven as the operator drives them (menu entries, clicks, the
// platform's file dialogs).
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::test {

namespace fs = std::filesystem;

class ShowWindowsFixture : public MainWindowFixture {
protected:
    ~ShowWindowsFixture() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A song as a notation program writes it: its title as the first
    // track's name, 4/4 at 120, a note on every beat of four bars.
    static packaging::SmfWriter Song(const std::string& title) {
        packaging::SmfWriter midi(480);
        midi.AddTrack().TrackName(title).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(7680);
        packaging::SmfTrack& piano = midi.AddTrack().TrackName("Piano").ProgramChange(0, 0, 0);
        for (uint32_t tick = 0; tick < 7680; tick += 480) piano.NoteOn(tick, 0, 60, 90).NoteOff(tick + 240, 0, 60);
        piano.EndOfTrack(7680);
        return midi;
    }
    // The files in a folder of their own, one per title.
    std::vector<std::string> WriteSongs(const std::string& folder, const std::vector<std::string>& titles) {
        std::vector<std::string> paths;
        for (size_t i = 0; i < titles.size(); ++i) {
            const fs::path path = fs::path(home.path()) / folder / (std::to_string(i + 1) + " " + titles[i] + ".mid");
            fs::create_directories(path.parent_path());
            Song(titles[i]).Write(path.string());
            paths.push_back(path.string());
        }
        return paths;
    }
    // A show made as the command makes it, into `into` (the data folder by
    // default); its folder name.
    std::string Package(const std::string& name, const std::string& customer, const std::vector<std::string>& titles,
                        fs::path into = {}) {
        packaging::ShowRequest request;
        request.showName = name;
        request.customerName = customer;
        for (const std::string& path : WriteSongs("in-" + name, titles)) request.songs.push_back({path, {}, {}});
        const std::string folderName = packaging::ShowFolderName(name);
        request.target = ((into.empty() ? fs::path(dataFolder) : into) / folderName).string();
        const packaging::ShowResult result = packaging::PackageShow(request);
        EXPECT_TRUE(result.ok()) << (result.refusals.empty() ? "" : result.refusals.front());
        return folderName;
    }

    void Trigger(const char* action) {
        QObject* entry = Menu()->findChild<QObject*>(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr) << action;
        ASSERT_TRUE(QMetaObject::invokeMethod(entry, "trigger"));
    }
    static QQuickWindow* Shown(const qt::QmlController* owner) {
        auto* shown = owner ? qobject_cast<QQuickWindow*>(owner->GetQmlObject()) : nullptr;
        if (!shown || !QTest::qWaitForWindowExposed(shown)) return nullptr;
        return shown;
    }
    // The item of that name drawn in the window (or under the item): the
    // window's own, never one of a window it holds, such as its question.
    static QQuickItem* Item(QObject* root, const QString& name) {
        auto* window = qobject_cast<QQuickWindow*>(root);
        return Find(window ? window->contentItem() : qobject_cast<QQuickItem*>(root), name);
    }
    static QQuickItem* Find(QQuickItem* item, const QString& name) {
        if (!item) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    static void Click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString() << " is greyed";
        ASSERT_TRUE(QQuickTest::qWaitForPolish(item->window()));
        ScrollIntoView(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // A window taller than the screen scrolls: the operator scrolls to the
    // item before clicking it.
    static void ScrollIntoView(QQuickItem* item) {
        QQuickItem* scroller = Find(item->window()->contentItem(), QStringLiteral("fittedScrollArea"));
        if (!scroller) return;
        auto* content = qvariant_cast<QQuickItem*>(scroller->property("contentItem"));
        if (!content) return;
        const QPointF at = item->mapToItem(content, QPointF(0, item->height() / 2));
        const qreal room = scroller->height();
        const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - room);
        scroller->setProperty("contentY", std::clamp<qreal>(at.y() - room / 2, 0, most));
        QQuickTest::qWaitForPolish(item->window());
    }

    // The platform's file dialog on screen, once it is; null when none comes.
    static QFileDialog* ShownFileDialog() {
        QFileDialog* dialog = nullptr;
        WaitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* files = qobject_cast<QFileDialog*>(top); files && files->isVisible()) dialog = files;
            }
            return dialog != nullptr;
        });
        return dialog;
    }
    // The platform's file dialog on screen, given names in `folder` and
    // accepted as the operator does: several quoted names for several files,
    // one name for a file or a folder.
    static void ChooseInFileDialog(const QString& folder, const QStringList& names) {
        QFileDialog* dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr) << "no file dialog opened";
        dialog->setDirectory(folder);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        QStringList quoted;
        for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
        field->setText(names.size() == 1 ? names.front() : quoted.join(QLatin1Char(' ')));
        QMetaObject::invokeMethod(dialog, "accept");
        ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); })) << "the dialog did not take the choice";
    }

    // What the platform's file dialog on screen offers when it opens: the
    // folder it starts in, and its name field's text and selected text.
    struct DialogStart {
        QString folder;
        QString name;
        QString selected;
    };
    // The operator types a whole path into the file dialog on screen and
    // presses Return; `start` says how the dialog opened.
    static void TypeInFileDialog(const QString& path, DialogStart* start = nullptr) {
        QFileDialog* dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr) << "no file dialog opened";
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        if (start) *start = {dialog->directory().absolutePath(), field->text(), field->selectedText()};
        // Typed after text it does not replace, the path names no file, and
        // the dialog's "not found" message would wait for an answer.
        if (field->text() != field->selectedText()) {
            ADD_FAILURE() << "the name field holds \"" << field->text().toStdString()
                          << "\" unselected: a typed path would be added to it";
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        QTest::keyClicks(field, path);
        // The path is typed whole: the completer's list, where a window
        // system shows one, is not chosen from.
        if (QCompleter* completer = field->completer(); completer && completer->popup()) completer->popup()->hide();
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }))
            << "the dialog did not take the typed path; its field holds \"" << field->text().toStdString() << "\"";
    }

    std::vector<std::string> SongTitles() {
        std::vector<std::string> titles;
        for (const auto& [number, title] : Player().GetSongNamesBySongNumber()) titles.push_back(title);
        return titles;
    }
    std::string LoadedShowFolder() {
        if (!controller || !controller->GetPlayer()) return {};
        fs::path folder = fs::path(Player().GetShowDirectory());
        if (folder.filename().empty()) folder = folder.parent_path();
        return folder.filename().string();
    }
    // Note-ons the engine has played into the loopback synthesizer.
    size_t NotesPlayed() {
        size_t notes = 0;
        for (const auto& block : engine.Loopback().SentBlocks()) {
            for (const auto& record : block.records) {
                const uint32_t status = record.event & 0xF0;
                if (status == 0x90 && ((record.event >> 16) & 0x7F) > 0) ++notes;
            }
        }
        return notes;
    }
};

}  // namespace zarn::test
