#pragma once
// The main window on the demo show with a fake web service on 127.0.0.1:
// change-log files placed by version, the show's web identity written into
// the current-show file, and the message box read by the names it declares.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "musical_ui/controllers/Sources/local_change_logs.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_service_endpoints.h"

namespace zarn::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Version(uint16_t major, uint16_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

class ChangelogsFixture : public MainWindowFixture {
protected:
    ChangelogsFixture() {
        for (const std::string& name : qt::LocalLogFileNames(ShowFolder())) demoLog = name;
        demoLogBytes = ReadBytes(std::filesystem::path(ShowFolder()) / demoLog);
        // "Demo Show-<id>-" of "Demo Show-<id>-1.0.logdata".
        prefix = demoLog.substr(0, demoLog.rfind('-') + 1);
    }

    // The demo change log under another content version, as a file's bytes.
    std::string LogBytes(uint16_t major, uint16_t minor) const {
        CL::ChangeLog log(std::vector<uint8_t>(demoLogBytes.begin(), demoLogBytes.end()));
        log.SetVersion(cmn::ZARNVersion(major, minor));
        const std::vector<uint8_t> bytes = log.SaveToVector();
        return std::string(bytes.begin(), bytes.end());
    }
    // Places "<prefix><major>.<minor>.logdata" of that version in the show folder.
    std::string PlaceLog(uint16_t major, uint16_t minor) const {
        const std::string name = prefix + Version(major, minor) + ".logdata";
        WriteBytes(std::filesystem::path(ShowFolder()) / name, LogBytes(major, minor));
        return name;
    }
    void RemoveLogs() const {
        for (const std::string& name : qt::LocalLogFileNames(ShowFolder())) {
            std::filesystem::remove(std::filesystem::path(ShowFolder()) / name);
        }
    }
    // The versions of the show folder's change-log files, sorted.
    std::vector<std::string> LocalVersions() const {
        std::vector<cmn::ZARNVersion> versions;
        for (const std::string& name : qt::LocalLogFileNames(ShowFolder())) {
            if (auto version = qt::VersionOfLogFileName(name)) versions.push_back(*version);
        }
        std::sort(versions.begin(), versions.end());
        std::vector<std::string> texts;
        for (const auto& version : versions) texts.push_back(version.GetAsString());
        return texts;
    }

    // The current-show file with web keys, readable by its owner only.
    void WriteIdentity(const std::string& extraCurrentShowKeys, const std::string& serviceKeys = "") const {
        const std::filesystem::path file = std::filesystem::path(dataFolder) / "current_show.zarn";
        std::string text = "[CurrentShow]\nfolderName=Demo Show\nshowName=Demo Show\ncustomerName=Demo\n" +
                           extraCurrentShowKeys;
        if (!serviceKeys.empty()) text += "[Service]\n" + serviceKeys;
        WriteBytes(file, text);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    void WriteEditorIdentity() const { WriteIdentity("accountHash=0a0b0c\neditorCode=a1b2\n"); }

    QString DialogTitle() const { return DialogProperty("title"); }
    QString DialogText() const { return DialogProperty("text"); }
    // OK on every message on screen or waiting, so the next one asked for is
    // the one on screen.
    void DismissDialogs() {
        for (int i = 0; controller && i < 100; ++i) {
            qt::DialogController* dialog = controller->GetMessageDialog();
            QObject* window = dialog ? dialog->GetQmlObject() : nullptr;
            if (!window || !window->property("visible").toBool()) return;
            QMetaObject::invokeMethod(window, "acceptDialog");
        }
    }
    QString DialogProperty(const char* name) const {
        qt::DialogController* dialog = controller->GetMessageDialog();
        if (!dialog || !dialog->GetQmlObject()) return QStringLiteral("(no dialog)");
        return dialog->GetQmlObject()->property(name).toString();
    }

    // The "Unsaved Changes" questions on screen.
    static std::vector<QQuickWindow*> UnsavedChangesQuestions() {
        std::vector<QQuickWindow*> shown;
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(top);
            if (quick && quick->isVisible() && quick->property("title").toString() == "Unsaved Changes") {
                shown.push_back(quick);
            }
        }
        return shown;
    }
    // The button of the one question on screen with that objectName
    // ("okButton" saves first, "cancelButton" goes on without saving,
    // "negateButton" is Cancel), pressed.
    static void AnswerUnsavedChangesQuestion(const char* button) {
        const std::vector<QQuickWindow*> shown = UnsavedChangesQuestions();
        ASSERT_EQ(shown.size(), 1u);
        QObject* pressed = shown.front()->findChild<QObject*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        ASSERT_TRUE(QMetaObject::invokeMethod(pressed, "clicked"));
    }

    // A loopback origin where nothing listens any more.
    static std::string RefusedOrigin() {
        FakeHttpServer gone;
        return gone.Origin();
    }
    // Every service address on a port where nothing listens any more.
    static void PointAtRefusedPort() {
        const std::string origin = RefusedOrigin();
        networking::ServiceEndpoints::Set({origin, origin, origin + "/api/"});
    }

    // A route answering with JSON.
    void Json(const std::string& path, const std::string& body, int status = 200) {
        server.Route("POST", path, HttpReply::Bytes(status, body));
    }

    FakeHttpServer server;
    ScopedServiceEndpoints endpoints{server.Origin()};
    std::string demoLog;
    std::string demoLogBytes;
    std::string prefix;
};

}  // namespace zarn::test
