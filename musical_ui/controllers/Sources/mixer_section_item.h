#pragma once
// One section of the mixer: a named group of tracks with its own mute and
// solo. The section owns its tracks model.
#include <QObject>
#include <QString>

namespace zarn::qt {

class MixerTracksModel;

class MixerSectionItem : public QObject {
public:
    explicit MixerSectionItem(QObject* parent = nullptr);

    QString name;
    QString tooltip;
    bool muted = false;
    bool solo = false;
    // Made with the section, a child of it.
    MixerTracksModel* tracks = nullptr;
};

}  // namespace zarn::qt
