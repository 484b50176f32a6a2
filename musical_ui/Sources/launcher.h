#pragma once
// The start and close sequence: makes the per-product data folder, starts the
// main window controller, and decides what happens when the main window asks
// to close. It owns the product for the whole run.
#include <QObject>
#include <memory>

class QQmlApplicationEngine;

namespace zarn {
class PlayerFactory;
}

namespace zarn::qt {

class MusicalMainController;

class Launcher : public QObject {
    Q_OBJECT
public:
    Launcher(QQmlApplicationEngine* engine, std::unique_ptr<PlayerFactory> factory, QObject* parent);
    // The product goes first, then the main window controller.
    ~Launcher() override;

    MusicalMainController* GetMainController() const { return mainController.get(); }

public slots:
    void LaunchKeMainController();
    // Ends the event loop with exit code 0.
    void CloseApp();
    void ClosingSaveQuery();
    void CloseAfterSave();
    void NegateClose();

private:
    bool closing = false;
    std::unique_ptr<MusicalMainController> mainController;
    std::unique_ptr<PlayerFactory> factory;
    QQmlApplicationEngine* engine = nullptr;
};

}  // namespace zarn::qt
