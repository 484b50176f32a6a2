#pragma once
// The MIDI manager: chooses the MIDI source the player takes commands from
// and holds one row per MIDI command, which follows the player's learned and
// cancelled notifications.
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;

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
    // none is open. A first source that does not open is reported through
    // error() once the event loop turns; other failures of the player reach
    // the caller.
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
    // The name the source list shows for an entry.
    QString SourceName_(int index) const;
    // The list and the lamp show the source the player has open, if any.
    void ShowOpenSource_(Interface& player);
    // Prints the failure, shows what is open, and returns the operator's
    // message; player is null when the show is gone.
    std::string SourceFailure_(int index, const std::exception& failure, Interface* player);

    std::shared_ptr<ShowManager> showManager;
    std::shared_ptr<AppSettings> settings;
    std::vector<std::unique_ptr<MidiManagerCommandController>> rows;
};

}  // namespace zarn::qt
