#pragma once
// The Sound Effects window (SfxManagerTool of the control module): the show's
// audio files (its "sfx" folder, and the stock effects when their manifest is
// installed) on the left, the change log's effect instances on the right. An
// instance is made from a file, changed and deleted through the instance tool
// (StandaloneSfxTool) and the edit controller, so each change is one undo
// step and marks the change log unsaved; "Add File..." copies an audio file
// into the show; the play button auditions an instance through the engine.
// GUI thread only.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "musical_ui/controllers/Sources/sfx_instance_values.h"

class Interface;
class QStandardItemModel;
class QTimer;

namespace CL {
class Sfx;
}

namespace zarn::qt {

class EditController;

class SfxManagerController : public QmlController {
    Q_OBJECT
public:
    // The window is made shown and application-modal above `parent` (the
    // main window).
    SfxManagerController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                         EditController* editController, std::string showFolder, QObject* parent);
    ~SfxManagerController() override;

    // Reads the files and the instances again.
    void Refresh();
    QStandardItemModel* GetSources() const { return sources.get(); }
    QStandardItemModel* GetInstances() const { return instances.get(); }
    // The instance tool's window, null until Create or Edit opened it.
    QObject* GetInstanceTool() const { return instanceTool ? instanceTool->GetQmlObject() : nullptr; }
    // Copies an audio file into the show's sfx folder and lists it; the
    // error in words when it is not audio that plays or cannot be copied.
    // An existing name gets a free one ("door (2).wav"). Returns the id.
    std::optional<QString> AddFile(const QString& path);

signals:
    // The window asked to close; the owner releases the controller.
    void closed();

public slots:
    void onCreateClicked_(QString effectId);
    void onEditClicked_(QString eventId);
    void onDeleteClicked_(QString eventId);
    void onCreateRequest_(QString name, QString outputPath, int outputPathIndex, QString effectId, int effectIdIndex,
                          double volume, double pan, int reverb, int fadeIn, int fadeOut, int repeats);
    void onChangeRequest_(QString name, QString outputPath, int outputPathIndex, QString effectId, int effectIdIndex,
                          double volume, double pan, int reverb, int fadeIn, int fadeOut, int repeats);
    void onAddFileChosen_(QUrl file);
    void onPlay_(QString eventId);
    void onStop_(QString eventId);
    void onRequestClose_();

private slots:
    // Tells the window which auditions have ended by themselves.
    void PollAuditions_();

private:
    // The instance tool, made on first use, preset for a new instance of
    // `effectId` or for the stored instance `edited`.
    void OpenTool_(const QString& effectId, const CL::Sfx* edited);
    std::optional<CL::Sfx> StoredInstance_(const QString& eventId) const;
    int SourceRow_(const QString& effectId) const;
    void ApplyRequest_(const SfxToolRequest& request, bool change);
    // Tells the window that the audition of `eventId` is over or never began.
    void AnnounceFinished_(const QString& eventId);
    // Shows in the window why the output plays nothing, as the banner does;
    // true while it does.
    bool ShowOutputSilence_();

    std::shared_ptr<Interface> player;
    EditController* editController = nullptr;
    std::string showFolder;
    std::unique_ptr<QStandardItemModel> sources;
    std::unique_ptr<QStandardItemModel> instances;
    std::unique_ptr<QmlController> instanceTool;
    // The instance the open tool changes; empty for a new one.
    QString editedEventId;
    // Auditions by instance event id: the engine's voice of each.
    std::map<QString, std::uint64_t> auditions;
    std::unique_ptr<QTimer> auditionPoll;
};

}  // namespace zarn::qt
