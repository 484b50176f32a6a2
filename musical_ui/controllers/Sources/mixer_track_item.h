#pragma once
// One track of a mixer section: what its row shows and the id that every
// request about it carries.
#include <QObject>
#include <QString>

class StringValueListModel;

namespace zarn::qt {

class MixerTrackItem : public QObject {
public:
    explicit MixerTrackItem(QObject* parent = nullptr) : QObject(parent) {}

    QString name;
    int trackId = 0;
    bool muted = false;
    bool solo = false;
    // Slider position of the volume law: level 25 ln v dB.
    float volume = 1.0f;
    // -1 left to 1 right, as the pan dial gives it.
    float pan = 0.0f;
    bool enableMute = true;
    bool enableSolo = true;
    // Value of the chosen entry of the instrument model.
    int instrument = 0;
    // The instrument choices; owned by the track when it had no parent.
    StringValueListModel* instrumentModel = nullptr;
};

}  // namespace zarn::qt
