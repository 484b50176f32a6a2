#pragma once
// The range and OSC cue tools on the edit tools' show (one song "1", a beat
// every 480 ticks, bar "1" at 1920): their float and OSC edits go to the
// change-log editor as well, recorded as "float 1.05" and "osc <text>|<id>".
#include <cstdio>
#include <string>

#include "core/Sources/changelog/osc_properties.h"
#include "musical_ui/controllers/Sources/range_tools.h"
#include "musical_ui/tests/edit_tools1/edit_tools_fixture.h"

namespace zarn::test {

template <class Tool>
class RecordedTool : public EditorTool<Tool> {
public:
    RecordedTool(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player, EditRecord& record)
        : EditorTool<Tool>(engine, player, record), player_(std::move(player)), record_(record) {}

    bool EditEventFloatValue(const cmn::ZarnEvent& event, const float& value) override {
        char text[32];
        std::snprintf(text, sizeof text, "float %g", static_cast<double>(value));
        return Apply(text, [&](CL::Editor& e) { e.EditEventFloatValue(event, value); });
    }
    bool EditEventOscPropertyValues(const cmn::ZarnEvent& event, const CL::OscProperties& properties) override {
        return Apply("osc " + properties.Message() + "|" + properties.NetworkId(),
                     [&](CL::Editor& e) { e.EditEventOscPropertyValues(event, properties); });
    }

private:
    template <class Edit>
    bool Apply(const std::string& line, Edit&& edit) {
        try {
            edit(*player_->GetChangeLogEditor());
            record_.lines.push_back(line);
            return true;
        } catch (const std::exception&) {
            record_.lines.push_back("refused " + line);
            return false;
        }
    }

    std::shared_ptr<Interface> player_;
    EditRecord& record_;
};

// The range tool of an event code, recording its edits.
inline std::unique_ptr<qt::RangeToolController> MakeRangeTool(char code, QQmlApplicationEngine* qml,
                                                              std::shared_ptr<Interface> player, EditRecord& record) {
    switch (code) {
        case 'M': return std::make_unique<RecordedTool<qt::SkipToolController>>(qml, player, record);
        case '@': return std::make_unique<RecordedTool<qt::VampToolController>>(qml, player, record);
        case 'C': return std::make_unique<RecordedTool<qt::TransposeToolController>>(qml, player, record);
        case 'D': return std::make_unique<RecordedTool<qt::TempoToolController>>(qml, player, record);
        default: return std::make_unique<RecordedTool<qt::RepeatToolController>>(qml, player, record);
    }
}

// An event of the current song's log, as the lists hand it to a tool.
inline std::unique_ptr<cmn::ZarnEvent> FirstEvent(Interface& player, char code) {
    for (auto& event : player.GetChangeLogPanelEventsForSong("1")) {
        if (event->code() == static_cast<uint8_t>(code)) return std::move(event);
    }
    return nullptr;
}

// The stored cues as "S <tick> <text>|<network id>".
inline std::vector<std::string> StoredCues(Interface& player) {
    std::vector<std::string> out;
    for (const auto& event : player.GetChangeLogPanelEventsForSong("1")) {
        if (event->code() != 'S') continue;
        const CL::OscProperties p = event->osc_properties();
        out.push_back("S " + std::to_string(event->start()) + " " + p.Message() + "|" + p.NetworkId());
    }
    return out;
}

}  // namespace zarn::test
