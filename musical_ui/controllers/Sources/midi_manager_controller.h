#pragma once
// The MIDI manager: chooses the MIDI source the player takes commands from
// and holds one row per MIDI command, which follows the player's learned and
// cancelled notifications.
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn {
class AppSettings;
class ShowManager;
}  // namespace zarn

namespace zarn::qt {

class MidiManagerCommandController;

class MidiManagerController : public QmlController {
    Q_OBJECT
public:
    // The window starts hidden; opening it connects the first source when
    // none is open. Failures of the player reach the caller.
    MidiManagerController(QQmlApplicationEngine* engine, std::shared_ptr<ShowManager> showManager,
                          std::shared_ptr<AppSettings> settings, QObject* parent);
    ~MidiManagerController() override;

    const std::vector<std::unique_ptr<MidiManagerCommandController>>& Rows() const { return rows; }

public slots:
    void MidiLearned(int commandId, int midiStatus, int channel, int note);
    void MidiUnlearned(int commandId);
    void onSourceSelected_(int index);

private:
    MidiManagerCommandController* RowOf(int commandId) const;
    void OpenSourceAtStart(int sourceCount);

    std::shared_ptr<ShowManager> showManager;
    std::shared_ptr<AppSettings> settings;
    std::vector<std::unique_ptr<MidiManagerCommandController>> rows;
};

}  // namespace zarn::qt
