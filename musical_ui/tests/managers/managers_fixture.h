#pragma once
// The main window on the demo show with a fixed list of audio output
// devices, MIDI input sources on the loopback, and helpers that reach the
// manager windows by the names they declare.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QQuickItem>
#include <string>
#include <utility>
#include <vector>

#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_command_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {

using Devices = std::vector<std::pair<std::string, std::string>>;  // name, id

inline qt::OutputDeviceLister FixedDevices(const Devices& devices) {
    return [devices] {
        std::vector<audio::AudioDevice> list;
        for (const auto& [name, id] : devices) list.emplace_back(nullptr, name, id);
        return list;
    };
}

class ManagersFixture : public MainWindowFixture {
protected:
    // Opens the main window with these output devices and MIDI sources.
    // The engine offers the same outputs to the audio manager.
    void OpenWith(const Devices& devices, std::vector<std::string> sources = {}) {
        engine.Loopback().SetInputDevices(std::move(sources));
        std::vector<zarn_audio::OutputDevice> outputs;
        for (const auto& [name, id] : devices) outputs.push_back({id, name});
        engine.SetOutputDevices(std::move(outputs));
        Open();
        controller->SetOutputDeviceLister(FixedDevices(devices));
        // The output paths were made by the first load: again with the list.
        controller->LoadShow_();
    }

    QObject* AudioWindow() const { return controller->GetAudioManager()->GetQmlObject(); }
    QObject* MidiWindow() const { return controller->GetMidiManager()->GetQmlObject(); }
    QObject* PathsWindow() const { return controller->GetOutputPathsManager()->GetQmlObject(); }

    // The row of a MIDI command (ids 2 "Play" to 9 "Continue").
    QObject* MidiRow(int commandId) const {
        for (const auto& row : controller->GetMidiManager()->Rows()) {
            if (row->CommandId() == commandId) return row->GetQmlObject();
        }
        ADD_FAILURE() << "no row for command " << commandId;
        return nullptr;
    }

    static void EmitInt(QObject* sender, const char* signal, int value) {
        ASSERT_TRUE(QMetaObject::invokeMethod(sender, signal, Q_ARG(int, value)));
    }
    static void EmitTexts(QObject* sender, const char* signal, const QString& a, const QString& b) {
        ASSERT_TRUE(QMetaObject::invokeMethod(sender, signal, Q_ARG(QString, a), Q_ARG(QString, b)));
    }
};

}  // namespace zarn::test
