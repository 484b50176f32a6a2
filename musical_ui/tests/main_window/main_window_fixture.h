#pragma once
// The real main window on the demo show, driven by the names its QML
// declares: the controller with players on the test engine, a data folder of
// its own, and helpers that emit QML signals and read properties by name.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QVariant>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "player_core/Sources/player/player_state.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"
#include "zarn_osc/Sources/osc_settings.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

// The product's data folder under `home`, holding the demo show as the
// current show, and the QML engine ready for the program's modules; returns
// the data folder.
inline std::string PrepareDemoShowHome(PlayerFactory& product, const TempDir& home, QQmlApplicationEngine& qml) {
    // The start-up notice would take the keyboard from the window; the
    // tests of the notice switch it on.
    product.performanceEssentialsEnabled = false;
    paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
    const std::string dataFolder = product.GetDataDirectoryPath();
    AddProgramImportPath(qml);
    demo::WriteDemoShow((std::filesystem::path(dataFolder) / "Demo Show").string());
    WriteCurrentShow(dataFolder, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
    // Tests run side by side: none listens on the default OSC port. The
    // OSC tests write their own settings before they open the window.
    osc::OscSettings(false, 55037).Write((std::filesystem::path(dataFolder) / "osc_settings.zarn").string());
    return dataFolder;
}

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() { dataFolder = PrepareDemoShowHome(product, home, qml); }
    ~MainWindowFixture() override {
        controller.reset();
        // The window goes by deleteLater: deleted now, while its QML engine
        // lives, not by the next test's event loop after the engine is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        paths::SetBasePathsForTesting(QString(), QString());
    }

    std::string ShowFolder() const { return (std::filesystem::path(dataFolder) / "Demo Show").string(); }

    void Open() {
        controller = std::make_unique<qt::MusicalMainController>(&qml, &product);
        window = controller->GetQmlObject();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(product.lastPlayer, nullptr);
    }

    Ke2AudioInterface& Player() { return *product.lastPlayer; }
    bool Is(PlayerState state) { return Player().GetState() == static_cast<unsigned char>(state); }
    QVariant Property(const char* name) const { return window->property(name); }
    QObject* Child(const char* objectName) const { return window->findChild<QObject*>(QString::fromLatin1(objectName)); }
    QObject* Menu() const { return qvariant_cast<QObject*>(window->property("menu")); }

    // Emits a QML signal of the window (or of another object) by name, as the
    // view would.
    static void Emit(QObject* sender, const char* signal) { ASSERT_TRUE(QMetaObject::invokeMethod(sender, signal)); }
    template <typename Arg>
    static void Emit(QObject* sender, const char* signal, const char* typeName, const Arg& arg) {
        ASSERT_TRUE(QMetaObject::invokeMethod(sender, signal, QGenericArgument(typeName, &arg)));
    }

    // Every event sent on the GUI bus before is shown once this returns.
    // The marker rides on the tempo scale, which the player sends too: a
    // resend of the real value that the GUI updater makes late (after a stop,
    // say) can replace the marker in the same pass of the event loop. When a
    // real value shows after the marker was sent, a new marker follows it;
    // an earlier marker of ours is only on its way to the newest.
    bool DrainBus() {
        const int index = window->metaObject()->indexOfProperty("tempoScale");
        if (index < 0) return false;
        QSignalSpy changes(window, window->metaObject()->property(index).notifySignal());
        QString marker;
        const auto send = [&] {
            marker = QStringLiteral("drained-%1").arg(++drains);
            notify::guiDispatcher.SendTempoScale(marker.toStdString());
            changes.clear();
        };
        send();
        return WaitUntil(
            [&] {
                const QString shown = Property("tempoScale").toString();
                if (shown == marker) return true;
                if (!changes.isEmpty() && !shown.startsWith(QLatin1String("drained-"))) send();
                return false;
            },
            std::chrono::seconds(10));
    }

    // The playhead once the GUI updater has published the last clock.
    unsigned int SettledTick() {
        unsigned int tick = Player().GetTickIndex();
        for (int i = 0; i < 50; ++i) {
            Process(std::chrono::milliseconds(80));
            const unsigned int now = Player().GetTickIndex();
            if (now == tick) break;
            tick = now;
        }
        return tick;
    }

    bool Process(std::chrono::milliseconds time) {
        WaitUntil([] { return false; }, time);
        return true;
    }

    TempDir home;
    TestEngine engine;
    TestEngineProduct product{engine};
    std::string dataFolder;
    QQmlApplicationEngine qml;
    std::unique_ptr<qt::MusicalMainController> controller;
    QObject* window = nullptr;
    int drains = 0;
};

}  // namespace zarn::test
