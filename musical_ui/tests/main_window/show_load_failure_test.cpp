// A show that does not load: when its files are missing, do not read or its
// output device does not open, the window stays and says so in "Show Not
// Loaded"; any other exception is a fault of the program and leaves the load
// for the crash log, with no dialog that would pass it off as a bad show.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "midi/Sources/midi_errors.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "player_core/Sources/interface/interface_errors.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

// Kestrun on the test engine, whose player creation throws what `failure`
// throws while it is set.
class FailingProduct : public TestEngineProduct {
public:
    using TestEngineProduct::TestEngineProduct;
    std::function<void()> failure;

    std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                            std::shared_ptr<PlayerOscCallback> callback) override {
        if (failure) failure();
        return TestEngineProduct::CreatePlayer(showFolder, std::move(callback));
    }
};

class ShowLoadFailure : public MainWindowFixture {
protected:
    ShowLoadFailure() { failing.performanceEssentialsEnabled = false; }

    void OpenFailing() {
        controller = std::make_unique<qt::MusicalMainController>(&qml, &failing);
        window = controller->GetQmlObject();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(controller->GetMessageDialog(), nullptr) << "the first load went well";
    }
    QObject* Dialog() const {
        return controller->GetMessageDialog() ? controller->GetMessageDialog()->GetQmlObject() : nullptr;
    }

    FailingProduct failing{engine};
};

struct Failure {
    const char* name;
    std::function<void()> raise;
    bool showsDialog;  // else the exception leaves the load
};

TEST_F(ShowLoadFailure, OnlyTheShowsOwnFailuresAreShownAsShowNotLoaded) {
    const Failure failures[] = {
        {"no show data file", [] { throw NoShowData("Cannot locate showdata file"); }, true},
        {"no change log that reads",
         [] { throw NoChangeLog("None of the change logs in the show folder can be read: \"a.logdata\": cut short"); },
         true},
        {"show data that does not read",
         [] { throw ShowDataUnreadable("The show data file \"a.showdata\" cannot be read: cut short"); }, true},
        {"a show folder that cannot be listed",
         [] {
             throw std::filesystem::filesystem_error("directory_iterator", "/shows/Demo Show",
                                                     std::make_error_code(std::errc::permission_denied));
         },
         true},
        {"an output device that does not open",
         [] { throw MidiDeviceUnavailable("FluidSynth cannot play live: no audio device"); }, true},
        {"a logic error of the program", [] { throw std::logic_error("beatTickIt should never be begin()."); }, false},
        {"memory exhausted", [] { throw std::bad_alloc(); }, false},
        {"a runtime error of the program", [] { throw std::runtime_error("The player is not ready yet."); }, false},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        failing.failure = nullptr;
        OpenFailing();
        failing.failure = f.raise;
        std::string escaped;
        try {
            controller->LoadShow_();
        } catch (const std::exception& error) {
            escaped = error.what();
        }
        if (f.showsDialog) {
            EXPECT_EQ(escaped, "") << "a bad show is no fault of the program";
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->property("title").toString(), "Show Not Loaded");
            EXPECT_TRUE(Dialog()->property("visible").toBool());
        } else {
            EXPECT_NE(escaped, "") << "the fault was caught and not passed on to the crash log";
            EXPECT_EQ(Dialog(), nullptr) << "the fault was shown as a bad show";
        }
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace zarn::test
