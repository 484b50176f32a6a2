#pragma once
// The sound-effect cue tool: a cue (CL::Sfx) that plays one of the show's
// effect instances at a bar and beat, or an ambient region (CL::SfxAmbient)
// that loops one from bar to bar. The cue keeps a copy of the instance's
// properties, as the change log stores a cue whole; the instances come from
// the change log when the tool is made.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/sfx_properties.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"

class QStandardItemModel;

namespace zarn::qt {

class SfxCueToolController : public EditToolController {
    Q_OBJECT
public:
    // `code` is CL::Sfx::evt_code or CL::SfxAmbient::evt_code.
    SfxCueToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                         EditController* editController, QObject* parent, unsigned char code);
    ~SfxCueToolController() override;

    void ConnectSignals() override;

signals:
    void cueToolClosing();

public slots:
    void onToolButtonClicked(TL::BarsBeats start, TL::BarsBeats end);
    void onToolEdit(cmn::ZarnEvent* event);
    void onCreateRequest(QString inBar, int inBeat, QString outBar, int outBeat, QString instanceId);
    void onChangeRequest(QString inBar, int inBeat, QString outBar, int outBeat, QString instanceId);
    void onCueToolClosing();

private:
    struct Instance {
        QString eventId;
        CL::SfxProperties properties;
    };
    const Instance* FindInstance(const QString& eventId) const;
    // The start and end ticks the request names; empty (and said) when not.
    std::optional<std::pair<uint32_t, uint32_t>> RequestRange(const QString& inBar, int inBeat, const QString& outBar,
                                                              int outBeat);
    bool ranged = false;
    std::vector<Instance> instances;
    std::unique_ptr<QStandardItemModel> instanceModel;
};

}  // namespace zarn::qt
