#pragma once
// A home of its own for the program started as a separate process: its data
// folder lies under a temporary XDG_DATA_HOME, and it draws offscreen.
#include <QProcessEnvironment>
#include <QString>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace zarn::test {

struct OffscreenProgramHome {
    std::filesystem::path DataFolder() const { return home.path() / "zarn" / "kestrun"; }
    std::filesystem::path ShowFolder() const { return DataFolder() / "Demo Show"; }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(home.path().string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        return env;
    }

    TempDir home;
};

}  // namespace zarn::test
