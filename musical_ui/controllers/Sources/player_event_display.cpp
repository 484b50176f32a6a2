/*
 * Turns raw event texts and numbers into the pieces a display shows, keeping no state between
 * calls.
 */
#include "musical_ui/controllers/Sources/player_event_display.h"

namespace zarn::qt {

FlowControlCell FormatFlowControl(const QString& text, int value) {
    FlowControlCell cell;
    cell.label = text == QStringLiteral("ClearPickupBeat") ? QString() : text;
    // A zero, or a value without a label, shows as empty text.
    cell.value = !cell.label.isEmpty() && value != 0 ? QVariant(value) : QVariant(QString());
    static const struct {
        const char* word;
        const char* color;
    } kColors[] = {{"skip", "#6e3493"}, {"repeat", "#DAA520"}, {"vamp", "#00BFFF"}, {"caesura", "#DC143C"}};
    const QString lower = cell.label.toLower();
    cell.backgroundColor = QStringLiteral("#333");
    for (const auto& entry : kColors) {
        // The first word found in the table's order sets the colour.
        if (lower.contains(QLatin1String(entry.word))) {
            cell.backgroundColor = QLatin1String(entry.color);
            break;
        }
    }
    return cell;
}

BarBeat SplitBarBeat(const QString& text) { return {text.left(4), text.right(2)}; }

LearnedMidiCommand UnpackLearnedMidiCommand(int value) {
    // For example, 0x01923C gives 0x01, 0x90, 2 and 0x3C: the middle byte is split, its upper half
    // staying in place.
    return {(value >> 16) & 0xFF, (value >> 8) & 0xF0, (value >> 8) & 0x0F, value & 0xFF};
}

}  // namespace zarn::qt
