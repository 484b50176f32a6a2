// The edit tool windows of the main window: one tool controller per event
// kind at most, made for a new event at the edit bar's ticks or for an
// existing event, announced, preset, connected, and released when its window
// closes. The kinds are rows of one table; a kind is added as a row.
#include <QObject>
#include <algorithm>
#include <array>
#include <iostream>

#include "musical_ui/Sources/app_settings.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/caesura_tool_controller.h"
#include "musical_ui/controllers/Sources/click_tool_controller.h"
#include "musical_ui/controllers/Sources/cut_tool_controller.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/marker_tool_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_tool_controller.h"
#include "musical_ui/controllers/Sources/range_tools.h"
#include "musical_ui/controllers/Sources/sfx_cue_tool_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::qt {

namespace {

using MakeTool = std::unique_ptr<EditToolController> (*)(QQmlApplicationEngine*, std::shared_ptr<Interface>,
                                                          EditController*, QObject*);
// Presets a new tool from the edit bar's ticks.
using PresetNew = void (*)(EditToolController&, Interface&, unsigned int startTick, unsigned int endTick);
using PresetEdit = void (*)(EditToolController&, cmn::ZarnEvent*);

// One row of the table that drives the edit tools. The signal and slot strings come from SIGNAL()
// and SLOT(), which Qt matches by name at run time, so a misspelt entry still compiles and shows
// up only as a connection that is not made. Rows are filled by position, so a field added in the
// middle shifts the values after it in every row.
struct ToolKind {
    // The key of the kind, used both by FindKind over the table and as the key in editTools. It
    // must differ from row to row, because FindKind stops at the first match and editTools holds
    // one tool for each code.
    unsigned char code;
    // The window file's base name, announced with controllerCreated.
    const char* name;
    // The main window's request and the slot it reaches.
    const char* buttonSignal;
    // A slot of MusicalMainController that calls OpenNewTool_ with this row's code. Its parameters
    // must fit those of buttonSignal: one int for a kind placed at one tick, two for a kind with a
    // start and an end.
    const char* buttonSlot;
    // The tool's closing signal and the slot that releases it.
    const char* closingSignal;
    // This slot must call CloseTool_ with the same code as this row. With another letter the
    // closed tool would stay in editTools and a different one would be released.
    const char* closingSlot;
    // A plain function pointer, so only free functions, template instances and lambdas without
    // captures fit. Whatever a row needs beyond the four arguments has to be fixed at compile
    // time, as MakeSfxCueTool does with its code.
    MakeTool make;
    PresetNew presetNew;
    // May be null only where presetEditOnPlayer is set, as in the 'S' row. OpenToolForEvent_ tests
    // presetEditOnPlayer first and otherwise calls this pointer without a check.
    PresetEdit presetEdit;
    // A new event of this kind refreshes the edit views on valuesUpdated().
    bool refreshAfterNew = false;
    // A new event of this kind first tells what editing it means.
    bool clickNotice = false;
    // Used instead of presetEdit where the preset also asks the player.
    void (*presetEditOnPlayer)(EditToolController&, Interface&, cmn::ZarnEvent*) = nullptr;
};

// The five range tools preset alike: their named slots only forward to
// the family's base.
void PresetNewRange(EditToolController& tool, Interface& player, unsigned int startTick, unsigned int endTick) {
    // The cast is not checked at run time. It holds because RangeToolRow pairs this function with
    // a make for the same row, so a class given to RangeToolRow must derive from
    // RangeToolController.
    static_cast<RangeToolController&>(tool).ButtonPreset(player.GetBarBeatByTick(startTick),
                                                         player.GetBarBeatByTick(endTick));
}

// Takes no player: the range is read from the event itself, so no ticks have to be turned into
// bars and beats here, unlike in PresetNewRange.
void PresetEditRange(EditToolController& tool, cmn::ZarnEvent* event) {
    static_cast<RangeToolController&>(tool).EditPreset(event);
}

// Gives each tool class a function of the one signature that ToolKind::make needs. The class must
// be constructible from these four arguments; one that needs more gets its own function, like
// MakeSfxCueTool.
template <class Tool>
std::unique_ptr<EditToolController> Make(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                                         EditController* editController, QObject* parent) {
    return std::make_unique<Tool>(engine, std::move(player), editController, parent);
}

// A range tool's row: only its code, names and class set it apart.
template <class Tool>
constexpr ToolKind RangeToolRow(unsigned char code, const char* name, const char* buttonSignal, const char* buttonSlot,
                      const char* closingSignal, const char* closingSlot) {
    // The two flags are refreshAfterNew and clickNotice. With the first one false, OpenNewTool_
    // does not connect valuesUpdated() for a new range event, while OpenToolForEvent_ connects it
    // for an existing one.
    return {code, name, buttonSignal, buttonSlot, closingSignal, closingSlot, &Make<Tool>,
            &PresetNewRange, &PresetEditRange, false, false};
}

// Code is a template parameter because a function pointer cannot carry a captured value. 'Q' and
// 'R' thus become two functions that build the same class, told apart by the last constructor
// argument.
template <unsigned char Code>
std::unique_ptr<EditToolController> MakeSfxCueTool(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                                                   EditController* editController, QObject* parent) {
    return std::make_unique<SfxCueToolController>(engine, std::move(player), editController, parent, Code);
}

// A sound-effect cue ('Q', at a beat) or an ambient region ('R', bar to bar).
template <unsigned char Code>
constexpr ToolKind SfxCueToolRow(const char* name, const char* buttonSignal, const char* buttonSlot,
                                 const char* closingSlot) {
    // Both kinds close with the same signal, cueToolClosing(), so the closing slot is what tells
    // them apart: it passes 'Q' or 'R' on to CloseTool_.
    return {Code, name, buttonSignal, buttonSlot, SIGNAL(cueToolClosing()), closingSlot, &MakeSfxCueTool<Code>,
            [](EditToolController& tool, Interface& player, unsigned int start, unsigned int end) {
                // A 'Q' cue gets the same position twice, since onSfxButton hands its one tick
                // over as start and end: tick 960 arrives as 960 and 960. An 'R' region gets its
                // two separate ticks.
                static_cast<SfxCueToolController&>(tool).onToolButtonClicked(player.GetBarBeatByTick(start),
                                                                             player.GetBarBeatByTick(end));
            },
            [](EditToolController& tool, cmn::ZarnEvent* event) {
                static_cast<SfxCueToolController&>(tool).onToolEdit(event);
            },
            true, false};
}

// The size must follow the number of rows. A row too many does not compile, but a size larger than
// the rows leaves empty entries with null names and functions, which ConnectToolSignals_ would
// still walk over. The order of the rows does not matter, as they are found by code.
const std::array<ToolKind, 12> kToolKinds{{
    {'N', "CaesuraTool", SIGNAL(caesuraButtonPressed(int)), SLOT(onCaesuraButton(int)),
     SIGNAL(caesuraToolClosing()), SLOT(onCaesuraToolClosing()), &Make<CaesuraToolController>,
     [](EditToolController& tool, Interface& player, unsigned int tick, unsigned int) {
         // A caesura sits at one tick, so the second tick is left unnamed and unused. The player's
         // earliest start goes along as the second argument.
         static_cast<CaesuraToolController&>(tool).onCaesuraButtonClicked(player.GetBarBeatByTick(tick),
                                                                          player.GetMinStartTickIndex());
     },
     [](EditToolController& tool, cmn::ZarnEvent* event) {
         static_cast<CaesuraToolController&>(tool).onCaesuraEdit(event);
     },
     true, false},
    // The click edits are chosen on the song's plain beats.
    {'L', "ClickTool", SIGNAL(clickButtonPressed(int, int)), SLOT(onClickButton(int, int)),
     SIGNAL(clickToolClosing()), SLOT(onClickToolClosing()), &Make<ClickToolController>,
     [](EditToolController& tool, Interface& player, unsigned int start, unsigned int end) {
         // The two extra arguments set this row apart from the others, which call GetBarBeatByTick
         // with the tick alone. Start and end must use the same ones, or they would be counted on
         // different beats.
         static_cast<ClickToolController&>(tool).onClickButtonClicked(player.GetBarBeatByTick(start, false, true),
                                                                      player.GetBarBeatByTick(end, false, true));
     },
     [](EditToolController& tool, cmn::ZarnEvent* event) {
         static_cast<ClickToolController&>(tool).onClickEdit(event);
     },
     false, true},
    {'B', "CutTool", SIGNAL(cutButtonPressed(int, int)), SLOT(onCutButton(int, int)), SIGNAL(cutToolClosing()),
     SLOT(onCutToolClosing()), &Make<CutToolController>,
     [](EditToolController& tool, Interface& player, unsigned int start, unsigned int end) {
         static_cast<CutToolController&>(tool).onCutButtonClicked(player.GetBarBeatByTick(start),
                                                                  player.GetBarBeatByTick(end));
     },
     [](EditToolController& tool, cmn::ZarnEvent* event) { static_cast<CutToolController&>(tool).onCutEdit(event); },
     false, false},
    {'E', "MarkerTool", SIGNAL(markerButtonPressed(int)), SLOT(onMarkerButton(int)), SIGNAL(markerToolClosing()),
     SLOT(onMarkerToolClosing()), &Make<MarkerToolController>,
     [](EditToolController& tool, Interface& player, unsigned int tick, unsigned int) {
         static_cast<MarkerToolController&>(tool).onMarkerButtonClicked(player.GetBarBeatByTick(tick));
     },
     [](EditToolController& tool, cmn::ZarnEvent* event) {
         static_cast<MarkerToolController&>(tool).onMarkerEdit(event);
     },
     false, false},
    RangeToolRow<SkipToolController>('M', "SkipTool", SIGNAL(skipButtonPressed(int, int)),
        SLOT(onSkipButton(int, int)), SIGNAL(skipToolClosing()), SLOT(onSkipToolClosing())),
    RangeToolRow<VampToolController>('@', "VampTool", SIGNAL(vampButtonPressed(int, int)),
        SLOT(onVampButton(int, int)), SIGNAL(vampToolClosing()), SLOT(onVampToolClosing())),
    RangeToolRow<TransposeToolController>('C', "TransposeTool", SIGNAL(transposeButtonPressed(int, int)),
        SLOT(onTransposeButton(int, int)), SIGNAL(transposeToolClosing()), SLOT(onTransposeToolClosing())),
    RangeToolRow<TempoToolController>('D', "TempoTool", SIGNAL(tempoButtonPressed(int, int)),
        SLOT(onTempoButton(int, int)), SIGNAL(tempoToolClosing()), SLOT(onTempoToolClosing())),
    RangeToolRow<RepeatToolController>('A', "RepeatTool", SIGNAL(repeatButtonPressed(int, int)),
        SLOT(onRepeatButton(int, int)), SIGNAL(repeatToolClosing()), SLOT(onRepeatToolClosing())),
    // The cue's shift may not reach before the player's earliest start.
    {'S', "OscTool", SIGNAL(oscButtonPressed(int)), SLOT(onOscButton(int)), SIGNAL(toolClosing()),
     SLOT(onOscToolClosing()), &Make<OscToolController>,
     [](EditToolController& tool, Interface& player, unsigned int tick, unsigned int) {
         static_cast<OscToolController&>(tool).onToolButtonClicked(player.GetBarBeatByTick(tick),
                                                                   player.GetMinStartTickIndex());
     },
     nullptr, false, false,
     [](EditToolController& tool, Interface& player, cmn::ZarnEvent* event) {
         // presetEdit has no player parameter, so this row leaves it null and uses
         // presetEditOnPlayer, which lets an existing cue get the same earliest start as a new
         // one.
         static_cast<OscToolController&>(tool).onToolEdit(event, player.GetMinStartTickIndex());
     }},
    SfxCueToolRow<'Q'>("SfxCueTool", SIGNAL(sfxButtonPressed(int)), SLOT(onSfxButton(int)),
                       SLOT(onSfxToolClosing())),
    SfxCueToolRow<'R'>("AmbientTool", SIGNAL(ambientButtonPressed(int, int)), SLOT(onAmbientButton(int, int)),
                       SLOT(onAmbientToolClosing())),
}};

// Returns null for a code without a tool, which callers use as the test for whether an event can
// be edited in one. The pointer leads into the constant table and stays valid while the program
// runs.
const ToolKind* FindKind(unsigned char code) {
    const auto it = std::find_if(kToolKinds.begin(), kToolKinds.end(),
                                 [code](const ToolKind& kind) { return kind.code == code; });
    return it == kToolKinds.end() ? nullptr : &*it;
}

// Clamps before the cast, because a negative int would wrap round to a huge tick: -1 becomes 0
// here and not 4294967295, while 480 stays 480.
unsigned int AsTick(int tick) { return static_cast<unsigned int>(std::max(0, tick)); }

constexpr const char* kEditFailedTitle = "Edit Failed";
constexpr const char* kClickNoticeKey = "ClickToolNotification";
constexpr const char* kClickNotice =
    "While there is no audible click track present in Kestrun, this feature changes the resolution of where you "
    "can place events in the timeline to allow for more precise editing. Be aware any edits made to the click in "
    "Kestrun will affect the click track in Parlune.";

}  // namespace

// Returns null when no tool of this kind is open. The pointer is borrowed: editTools owns the
// tool, and closing it or opening another of the same kind destroys it, so it should not be kept.
// The lookup uses find because operator[] would add an empty entry and is not allowed in a const
// method.
EditToolController* MusicalMainController::GetEditTool(unsigned char code) const {
    const auto it = editTools.find(code);
    return it == editTools.end() ? nullptr : it->second.get();
}

// Connects only the requests for new tools, which come from the main window. The closing signals
// belong to the tools themselves and are connected each time one is made.
void MusicalMainController::ConnectToolSignals_() {
    if (!qmlObject) return;
    for (const ToolKind& kind : kToolKinds) ConnectByName(qmlObject, kind.buttonSignal, this, kind.buttonSlot);
}

// Opens a tool for an event that does not exist yet, replacing an open tool of the same kind. An
// unknown code or a missing player makes this do nothing. Any std::exception on the way ends in an
// error message and leaves no entry for the code.
void MusicalMainController::OpenNewTool_(unsigned char code, int startTick, int endTick) {
    const ToolKind* kind = FindKind(code);
    if (!kind || !player) return;
    try {
        // The old tool is taken out of the map but lives until the new one is built. If make
        // throws, leaving the try block destroys the old one as well, so a failed reopening closes
        // the tool that was there.
        std::unique_ptr<EditToolController> previous = std::move(editTools[code]);
        EditToolController* tool =
            (editTools[code] = kind->make(engine, player, editController.get(), qmlObject)).get();
        // Ends the old tool before the new one is announced and preset, so that two tools of one
        // kind do not work side by side during those steps.
        previous.reset();
        emit controllerCreated(QString::fromLatin1(kind->name), tool);
        // The preset comes before the connections below, so a valuesUpdated() raised while the
        // fields are being filled does not reach onEditValueUpdated through them.
        kind->presetNew(*tool, *player, AsTick(startTick), AsTick(endTick));
        tool->ConnectSignals();
        if (kind->refreshAfterNew) {
            connect(tool, &EditToolController::valuesUpdated, this, &MusicalMainController::onEditValueUpdated);
        }
        // Connected by name because the closing signal differs between tool classes, while tool is
        // known here only as an EditToolController.
        ConnectByName(tool, kind->closingSignal, this, kind->closingSlot);
    } catch (const std::exception& failure) {
        // Nothing half-connected stays: the kind opens again next time.
        editTools.erase(code);
        // The entry is erased before the message is shown, so GetEditTool already returns null for
        // this kind while the operator reads it. The return keeps the click notice from following
        // a tool that did not open.
        onError(failure.what(), kEditFailedTitle);
        return;
    }
    // Only the 'L' row sets clickNotice, and a product with an audible click does not need the
    // notice. It is raised once the tool is complete, and only for new events: OpenToolForEvent_
    // does not show it.
    if (kind->clickNotice && !product->audibleClick) ShowClickNotice_();
}

// The counterpart of OpenNewTool_ for an existing event, with the same replacement and clean-up.
// The code comes from the caller and is not compared with event->code(), so the two must agree.
// The event is passed on as a raw pointer and is not owned here.
void MusicalMainController::OpenToolForEvent_(unsigned char code, cmn::ZarnEvent* event) {
    const ToolKind* kind = FindKind(code);
    if (!kind || !player || !event) return;
    try {
        std::unique_ptr<EditToolController> previous = std::move(editTools[code]);
        EditToolController* tool =
            (editTools[code] = kind->make(engine, player, editController.get(), qmlObject)).get();
        previous.reset();
        emit controllerCreated(QString::fromLatin1(kind->name), tool);
        // The variant with the player wins where a row has one; in the 'S' row presetEdit is null
        // and must not be reached.
        if (kind->presetEditOnPlayer) {
            kind->presetEditOnPlayer(*tool, *player, event);
        } else {
            kind->presetEdit(*tool, event);
        }
        tool->ConnectSignals();
        // Connected for every kind, without asking refreshAfterNew, which governs new events only.
        // The tool was made just above, so this does not double an earlier connection to it.
        connect(tool, &EditToolController::valuesUpdated, this, &MusicalMainController::onEditValueUpdated);
        ConnectByName(tool, kind->closingSignal, this, kind->closingSlot);
    } catch (const std::exception& failure) {
        editTools.erase(code);
        onError(failure.what(), kEditFailedTitle);
    }
}

// Releases the tool of one kind. A code without an open tool is ignored, so a closing signal that
// arrives twice does no harm.
void MusicalMainController::CloseTool_(unsigned char code) {
    const auto it = editTools.find(code);
    if (it == editTools.end()) return;
    // The window that raised the closing signal goes by deferred deletion,
    // so its own handler finishes first.
    std::unique_ptr<EditToolController> tool = std::move(it->second);
    // The entry goes first and the tool is destroyed when the function returns, so code run by its
    // destructor no longer finds it through GetEditTool.
    editTools.erase(it);
}

void MusicalMainController::ShowClickNotice_() {
    const std::string title = (QStringLiteral("About Click in ") + product->productName).toStdString();
    // The title is captured by value because the queued function may run after this method has
    // returned, when the local string is gone.
    EnqueueMessage_(false, [this, title] {
        return std::make_unique<DialogController>(kClickNotice, title, 2, qmlObject, engine, appSettings, true,
                                                  kClickNoticeKey, false, false, false, "Acknowledge");
    });
}

// Picks the tool from the event's own code, whereas the slots named after a kind below pass a
// fixed letter. A null event is ignored.
void MusicalMainController::onEditButton(cmn::ZarnEvent* event) {
    // Custom bars, in and out points have no tool.
    if (event && FindKind(event->code())) OpenToolForEvent_(event->code(), event);
}

// These slots exist by name because the table's SLOT() strings refer to them; renaming one means
// changing its row too. A kind placed at one tick passes that tick as both start and end.
void MusicalMainController::onCaesuraButton(int tick) { OpenNewTool_('N', tick, tick); }
void MusicalMainController::onClickButton(int startTick, int endTick) { OpenNewTool_('L', startTick, endTick); }
void MusicalMainController::onCutButton(int startTick, int endTick) { OpenNewTool_('B', startTick, endTick); }
void MusicalMainController::onMarkerButton(int tick) { OpenNewTool_('E', tick, tick); }
// The letter decides which tool opens, whatever code the event carries, so callers must send only
// events of that kind here.
void MusicalMainController::onCaesuraEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('N', event); }
void MusicalMainController::onClickEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('L', event); }
void MusicalMainController::onCutEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('B', event); }
void MusicalMainController::onMarkerEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('E', event); }
void MusicalMainController::onCaesuraToolClosing() { CloseTool_('N'); }
void MusicalMainController::onClickToolClosing() { CloseTool_('L'); }
void MusicalMainController::onCutToolClosing() { CloseTool_('B'); }
void MusicalMainController::onMarkerToolClosing() { CloseTool_('E'); }
void MusicalMainController::onSkipButton(int startTick, int endTick) { OpenNewTool_('M', startTick, endTick); }
void MusicalMainController::onVampButton(int startTick, int endTick) { OpenNewTool_('@', startTick, endTick); }
void MusicalMainController::onTransposeButton(int startTick, int endTick) { OpenNewTool_('C', startTick, endTick); }
void MusicalMainController::onTempoButton(int startTick, int endTick) { OpenNewTool_('D', startTick, endTick); }
void MusicalMainController::onRepeatButton(int startTick, int endTick) { OpenNewTool_('A', startTick, endTick); }
void MusicalMainController::onOscButton(int tick) { OpenNewTool_('S', tick, tick); }
void MusicalMainController::onSkipEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('M', event); }
void MusicalMainController::onVampEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('@', event); }
void MusicalMainController::onTransposeEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('C', event); }
void MusicalMainController::onTempoEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('D', event); }
void MusicalMainController::onRepeatEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('A', event); }
void MusicalMainController::onOscEdit(cmn::ZarnEvent* event) { OpenToolForEvent_('S', event); }
void MusicalMainController::onSkipToolClosing() { CloseTool_('M'); }
void MusicalMainController::onVampToolClosing() { CloseTool_('@'); }
void MusicalMainController::onTransposeToolClosing() { CloseTool_('C'); }
void MusicalMainController::onTempoToolClosing() { CloseTool_('D'); }
void MusicalMainController::onRepeatToolClosing() { CloseTool_('A'); }
void MusicalMainController::onOscToolClosing() { CloseTool_('S'); }
void MusicalMainController::onSfxButton(int tick) { OpenNewTool_('Q', tick, tick); }
void MusicalMainController::onAmbientButton(int startTick, int endTick) { OpenNewTool_('R', startTick, endTick); }
// The two sound tools share a class and a closing signal, so each needs its own slot here to
// release the right entry.
void MusicalMainController::onSfxToolClosing() { CloseTool_('Q'); }
void MusicalMainController::onAmbientToolClosing() { CloseTool_('R'); }

}  // namespace zarn::qt
