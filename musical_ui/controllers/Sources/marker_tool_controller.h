#pragma once
// The marker tool: a named point of the song at one bar and beat.
#include "musical_ui/controllers/Sources/edit_tool_controller.h"

namespace zarn::qt {

class MarkerToolController : public EditToolController {
    Q_OBJECT
public:
    MarkerToolController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                         EditController* editController, QObject* parent);

    void ConnectSignals() override;

signals:
    void markerToolClosing();

public slots:
    void onMarkerButtonClicked(TL::BarsBeats position = TL::BarsBeats());
    void onMarkerEdit(cmn::ZarnEvent* event);
    void onMarkerCreationRequest(QString bar, int beat, QString value);
    void onMarkerChangeRequest(QString bar, int beat, QString value);
    void onMarkerToolClosing();
};

}  // namespace zarn::qt
