/*
 * Builds a JSON network patch definition and writes it to a stream. Document asks the player for
 * its songs, assembles the parameters and a tree of conditions through MakeParameter and
 * Condition, and returns the serialised bytes, which Write passes on. The tree is tied together by
 * text alone: a parameter's key is the name that predicates test and that templates put in braces,
 * so a renamed key has to change in all three places. Nothing is cached between calls.
 */
#include "musical_ui/controllers/Sources/qlab_file_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

#include "player_core/Sources/interface/interface.h"

namespace zarn {
namespace {

// Leaves out the parameters and conditions entries when their arrays are empty, so a plain leaf
// carries just its predicate and template. A nested condition relies on its parent's test: action
// == 'fadeto' stands under message == 'song' and does not repeat it.
QJsonObject Condition(const QString& predicate, const QString& templ, const QJsonArray& parameters,
                      const QJsonArray& conditions = {}) {
    QJsonObject condition{{"predicate", predicate}, {"template", templ}};
    if (!parameters.isEmpty()) condition.insert("parameters", parameters);
    if (!conditions.isEmpty()) condition.insert("conditions", conditions);
    return condition;
}

}  // namespace

// A null player is accepted here; Document is where it throws.
QLabFileWriter::QLabFileWriter(std::shared_ptr<Interface> player_) : player(std::move(player_)) {}

// The name is also the tail of the identifier in the document, so changing it changes that
// identifier too.
std::string QLabFileWriter::FileName() { return "qlab_network_patch_definition.qlabnetwork"; }

// Default values are stored as JSON text even for numbers: a scalar's -6.0 goes in as the string
// "-6.0". An empty display name is left out altogether, as for the hidden prefix.
QJsonObject QLabFileWriter::MakeParameter(const QString& key, const QString& displayName, const QString& type,
                                          const QString& defaultValue, bool hidden, const MenuEntries& menu,
                                          bool fadeable) {
    QJsonObject parameter{{"key", key}, {"type", type}};
    if (!displayName.isEmpty()) parameter.insert("displayName", displayName);
    parameter.insert("hidden", hidden);
    parameter.insert("defaultValue", defaultValue);
    if (type == QLatin1String("string")) parameter.insert("width", 125);
    if (type == QLatin1String("menu")) {
        QJsonArray values;
        // One object per entry inside an array keeps the menu in the given order, where a single
        // QJsonObject would sort the entries by key. A menu's default is an entry's value, such as
        // "play", not its shown text "Play".
        for (const auto& [text, value] : menu) values.append(QJsonObject{{text, value}});
        parameter.insert("values", values);
    }
    parameter.insert("fadeable", fadeable);
    return parameter;
}

QByteArray QLabFileWriter::Document() const {
    if (!player) throw std::runtime_error("QLab File Writer has no data to write.");
    const Interface::SongNameMap songs = player->GetSongNamesBySongNumber();
    // The first key in the map's own order, or empty text when there are no songs.
    const QString firstSong = songs.empty() ? QString() : QString::fromStdString(songs.begin()->first);

    const auto P = [](const QString& key, const QString& name, const QString& type, const QString& value,
                      bool hidden = false, const MenuEntries& menu = {}, bool fadeable = false) {
        return MakeParameter(key, name, type, value, hidden, menu, fadeable);
    };
    const QString volumeName = QStringLiteral("Target Volume (dB)");
    const QString timeName = QStringLiteral("Fade Time (sec)");

    // These are nested under message == 'song' below, one for each value of its action menu. With
    // the default prefix, song number 12 and play give /zarn/song/12/play, and a fade to -6.0 in
    // 1.0 seconds gives /zarn/fadeto -6.0 1.0.
    const QJsonArray songConditions{
        Condition("action == 'play'", "{prefix}/song/{songnumber}/{action}",
                  {P("songnumber", "Song Number", "string", firstSong)}),
        Condition("action == 'fadeout'", "{prefix}/{action} {timevalue}",
                  {P("timevalue", timeName, "string", "3.0")}),
        Condition("action == 'fadeto'", "{prefix}/{action} {dbvalue} {timevalue}",
                  {P("dbvalue", volumeName, "scalar", "-6.0"), P("timevalue", timeName, "scalar", "1.0")}),
        Condition("action == 'volume'", "{prefix}/volume {dbvalue}",
                  {P("dbvalue", volumeName, "scalar", "-6.0", false, {}, true)}),
    };
    // Templates insert menu values as they stand, so these values are part of the outgoing
    // message. The event action is hidden with a single entry, so event 5 gives /zarn/event/5/go.
    // For sfx the outer template serves play and stop, while fadeto needs a nested one with two
    // more values.
    const QJsonArray conditions{
        Condition("message == 'song'", "{prefix}/{action}",
                  {P("action", "Action", "menu", "play", false,
                     {{"Play", "play"}, {"Fade Out", "fadeout"}, {"Fade To", "fadeto"}, {"Volume", "volume"}})},
                  songConditions),
        Condition("message == 'event'", "{prefix}/{message}/{eventid}/{eventaction}",
                  {P("eventid", "Target Event ID", "string", ""),
                   P("eventaction", "Action", "menu", "go", true, {{"Go", "go"}})}),
        Condition("message == 'sfx'", "{prefix}/{message}/{sfxid}/{sfxaction}",
                  {P("sfxid", "Target Sfx ID", "string", ""),
                   P("sfxaction", "Action", "menu", "play", false,
                     {{"Play/Fade In", "play"}, {"Stop/Fade Out", "stop"}, {"Fade To", "fadeto"}})},
                  {Condition("sfxaction == 'fadeto'", "{prefix}/{message}/{sfxid}/fadeto {dbvalue} {timevalue}",
                             {P("dbvalue", volumeName, "scalar", "-6.0"),
                              P("timevalue", timeName, "scalar", "1.0")})}),
        Condition("message == 'general'", "{prefix}/{action}",
                  {P("action", "Action", "menu", "advance", false,
                     {{"Advance", "advance"}, {"Pause", "pause"}, {"Stop", "stop"}, {"Custom", "customcmd"}})},
                  {Condition("action == 'pause'", "{prefix}/{action}", {}),
                   Condition("action == 'customcmd'", "{prefix}/{custommsg}",
                             {P("custommsg", "Custom Command", "string", "")})}),
    };
    const QJsonObject document{
        {"identifier", QStringLiteral("com.tallowmere.") + QString::fromStdString(FileName())},
        {"displayName", "ZARN Software"},
        {"api", 1},
        {"messageType", "OSC"},
        {"network", QJsonArray{QJsonObject{{"transport", "UDP"}, {"defaultPort", 55036}, {"canEditPort", true}}}},
        {"parameters", QJsonArray{P("prefix", "", "string", "/zarn", true),
                                  P("message", "Message", "menu", "song", false,
                                    {{"Song", "song"}, {"Event", "event"}, {"SFX", "sfx"}, {"General", "general"}})}},
        {"conditions", conditions},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

void QLabFileWriter::Write(std::ostream& out) const {
    // Built in full before the stream is touched, so a missing player throws with nothing written.
    const QByteArray bytes = Document();
    out.write(bytes.constData(), bytes.size());
}

}  // namespace zarn
