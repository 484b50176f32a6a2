#pragma once
// One command row of the MIDI manager: shows the command's binding and binds
// it by hand (status, channel and note all chosen) or by MIDI learn.
#include <QString>
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;
class QQuickItem;
class StringValueListModel;

namespace zarn {
class ShowManager;
}

namespace zarn::qt {

class MidiManagerCommandController : public QmlController {
    Q_OBJECT
public:
    // The row is made under parentItem. An unbound command passes -1 for
    // status, channel and note. A status the MIDI names do not know throws
    // std::out_of_range.
    MidiManagerCommandController(QQmlApplicationEngine* engine, std::shared_ptr<ShowManager> showManager,
                                 int commandId, const QString& commandName, bool learned, bool learning, int status,
                                 int channel, int note, QQuickItem* parentItem);
    ~MidiManagerCommandController() override;

    int CommandId() const { return commandId; }
    // Writes the row with `initializing` set around the writes, so the view
    // sends none of it back as an edit.
    void SetState(int status, int channel, int note, bool learned, bool learning, bool enabled);

public slots:
    void onMidiStatusChanged_(int newStatus);
    void onChannelChanged_(int newChannel);
    void onNoteChanged_(int newNote);
    void onLearnClicked_();

private:
    void WriteState(int status, int channel, int note, bool learned, bool learning, bool enabled);
    // Binds the command once status, channel and note are all chosen.
    void Apply();
    int StatusPosition(int status) const;
    Interface& RequirePlayer() const;

    std::unique_ptr<StringValueListModel> statusModel;
    std::shared_ptr<ShowManager> showManager;
    int commandId = 0;
    int channel = -1;
    int note = -1;
    int status = -1;
    std::vector<int> allowedStatuses;
};

}  // namespace zarn::qt
