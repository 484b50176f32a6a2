#pragma once
// The Sound Effects window as the operator drives it: opened by the menu's
// action, its buttons and the instance tool's by their objectNames, a file
// chosen as the file dialog hands it over; and what the change log keeps.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QMetaObject>
#include <QUrl>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/sfx_manager_controller.h"

namespace zarn::test {

// A 16-bit mono 44.1 kHz WAV of a 1 kHz tone.
inline void WriteToneWav(const std::string& path, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * 44100);
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + frames * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 1000.0 * i / 44100))));
    }
}

class SoundEffectSteps {
public:
    SoundEffectSteps(QObject*& window, std::unique_ptr<qt::MusicalMainController>& controller)
        : window(window), controller(controller) {}

    void OpenFromMenu() {
        QObject* menu = qvariant_cast<QObject*>(window->property("menu"));
        ASSERT_NE(menu, nullptr);
        QObject* action = menu->findChild<QObject*>(QStringLiteral("soundEffectsAction"));
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->property("text").toString(), "Sound Effects...");
        ASSERT_TRUE(QMetaObject::invokeMethod(action, "trigger"));
        ASSERT_NE(controller->GetSfxManager(), nullptr);
        ASSERT_NE(controller->GetSfxManager()->GetQmlObject(), nullptr);
    }
    QObject* Manager() const {
        return controller->GetSfxManager() ? controller->GetSfxManager()->GetQmlObject() : nullptr;
    }
    // The file dialog's choice, as its onAccepted hands it to the window.
    void AddFile(const std::string& path) {
        ASSERT_TRUE(QMetaObject::invokeMethod(Manager(), "addFileChosen",
                                              Q_ARG(QUrl, QUrl::fromLocalFile(QString::fromStdString(path)))));
    }
    void Click(QObject* in, const char* button) {
        QObject* found = in->findChild<QObject*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        ASSERT_TRUE(found->property("enabled").toBool()) << button;
        ASSERT_TRUE(QMetaObject::invokeMethod(found, "clicked")) << button;
    }
    // One role of every row of a model the window shows.
    std::vector<QString> Rows(const char* modelProperty, const char* role) const {
        std::vector<QString> rows;
        auto* model = qvariant_cast<QAbstractItemModel*>(Manager()->property(modelProperty));
        if (!model) return rows;
        const int key = model->roleNames().key(role);
        for (int row = 0; row < model->rowCount(); ++row) rows.push_back(model->index(row, 0).data(key).toString());
        return rows;
    }
    // The show-wide effects of the change log in use.
    static std::vector<CL::SfxProperties> StoredEffects() {
        std::vector<CL::SfxProperties> stored;
        const ActiveChangeLogShared lock;
        for (const auto& effect : lock.Get().GetSoundEffects()) stored.push_back(effect->sfx_properties());
        return stored;
    }

private:
    QObject*& window;
    std::unique_ptr<qt::MusicalMainController>& controller;
};

}  // namespace zarn::test
