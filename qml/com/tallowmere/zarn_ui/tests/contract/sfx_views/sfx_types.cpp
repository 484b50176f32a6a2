// Sound-effect views and small input controls: the names an owner uses.
#include "../module_contract.h"

namespace {

using zarn::test::ContractTable;

// Shared by createRequest and changeRequest, which must keep the same eleven arguments. It is
// written without spaces, the normalised form in which Qt stores signatures, and a change here has
// to be matched by the strings in the owner test.
const QString kInstanceRequest =
    QStringLiteral("(QString,QString,int,QString,int,double,double,int,int,int,int)");

// Each row gives the QML type name, its file, and then three lists: properties by bare name,
// signals by signature, and methods by signature. SfxPlayButton, for example, has two properties,
// no signals and one method. Parameters without a type in QML appear as QVariant. Properties that
// come from the base type, such as a window's visible and title, are listed too when owners use
// them, so renaming anything listed breaks code that finds it by string.
const ContractTable& SfxViewTypes() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for whoever holds it. The two request signatures are put together here:
    // "createRequest" followed by kInstanceRequest gives the full string.
    static const ContractTable table = {
        {"SfxPlayButton", "qml/SfxPlayButton.qml", {"playing", "buttonManagesState"}, {}, {"handleClick(QVariant)"}},
        {"SfxManagerTool",
         "qml/SfxManagerTool.qml",
         {"availableSoundEffectsModel", "soundEffectInstancesModel", "selectedSfxEffectId",
          "selectedSfxInstanceEventId", "playing", "visible", "title"},
         {"playSfx(QString)", "stopSfx(QString)", "sfxFinished(QString)", "soundEffectSelected(QVariant)",
          "addSoundEffectInstanceClicked(QString)", "editSoundEffectInstanceClicked(QString)",
          "deleteSoundEffectInstanceClicked(QString)", "playStateUpdated()", "requestClose()"},
         {"playingContains(QVariant)", "addToPlaying(QVariant)", "removeFromPlaying(QVariant)",
          "enableCreationButton()", "enableModificationButtons()"}},
        {"StandaloneSfxTool",
         "qml/StandaloneSfxTool.qml",
         {"isEdit", "eventId", "effectModel", "effectIdIndex", "effectId", "effectText", "outputPathsModel",
          "outputPathIndex", "outputPath", "name", "volume", "pan", "reverb", "fadeIn", "fadeOut", "loop",
          "isNameDirty", "prefColumnWidth", "visible", "title"},
         {"createRequest" + kInstanceRequest, "changeRequest" + kInstanceRequest, "toolClosing()"},
         {"setOutputPathIndexFromName(QVariant)"}},
        {"ActiveAudioDelegate",
         "qml/atoms/ActiveAudioDelegate.qml",
         {"theme", "background", "track"},
         {"playTrack(int)", "stopTrack(int,bool)", "setPosition(int,double)"},
         {"formatTime(QVariant)", "toggleIsPlaying()"}},
        {"ActiveAudioList",
         "qml/molecules/ActiveAudioList.qml",
         {"model", "delegate", "theme", "background"},
         {"setPosition(int,double)"},
         {}},
        {"TextInputControl",
         "qml/molecules/TextInputControl.qml",
         {"text", "value", "theme", "field", "spacing", "fontSize", "hasFocus"},
         {"textChanged()", "valueChanged()"},
         {}},
        {"DirectoryInputControl",
         "qml/molecules/DirectoryInputControl.qml",
         {"text", "value", "theme", "field", "spacing", "fontSize", "button"},
         {"textChanged()", "valueChanged()"},
         {}},
        {"FileInputControl",
         "qml/molecules/FileInputControl.qml",
         {"text", "value", "theme", "field", "spacing", "fontSize", "button", "nameFilters", "fileUrl"},
         {"textChanged()", "valueChanged()"},
         {}},
        {"FileDisplay", "qml/molecules/FileDisplay.qml", {"text", "value", "model", "theme", "spacing", "fontSize"}, {}, {}},
        {"PackageControl",
         "qml/molecules/PackageControl.qml",
         {"toggleText", "buttonText", "toggled", "fontSize", "toggle", "button", "spacing"},
         {"clicked()"},
         {}},
        {"RecessedTextArea",
         "qml/molecules/RecessedTextArea.qml",
         {"text", "editable", "horizontalAlignment", "textIndent"},
         {"editingFinished()", "textEdited()"},
         {"forceActiveFocus()"}},
        {"SfxPropertyTool",
         "qml/organisms/SfxPropertyTool.qml",
         {"usesCustomAudioFile", "fileUrl", "filename", "effectModel", "effectId", "effectIdIndex", "effectText",
          "commandIndex", "volume", "fadeIn", "fadeOut", "loop", "pan", "reverb", "name", "isNameDirty",
          "outputPathsModel", "outputPath", "outputPathIndex", "prefColumnWidth", "eventId", "visible", "title"},
         {"updateCustomAudioEntry(QUrl,int,double,double,int,int,bool)", "toolClosing()"},
         {"setOutputPathIndexFromName(QVariant)"}},
    };
    return table;
}

}  // namespace

// Passes the function and not a finished table. A new view of this group needs only a row in the
// table above, while this line stays as it is.
ZARN_UI_CONTRACT_TABLE(SfxViews, SfxViewTypes);
