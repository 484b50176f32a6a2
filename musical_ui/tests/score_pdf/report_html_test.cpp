// The report's HTML built from change logs on the real player: song order,
// the value and position cells, row order, and the escaping of every text
// that comes from the show.
#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/tests/score_pdf/score_fixtures.h"

namespace zarn::test {
namespace {

CL::NetworkPath Lights() { return CL::NetworkPath("Lights <A&B>", "NET-L", "10.0.0.5", CL::NetworkMode::tcp, 9000); }

class ReportHtml : public ::testing::Test {
protected:
    void Open(const ChangeLogBuilder& log, std::vector<SongDef> songs = {PagedShow::Song("1"), PagedShow::Song("2")}) {
        show = std::make_unique<PagedShow>(log.Build(), songs);
        manager = std::make_shared<ShowManager>(show->player, [](const std::string&) {});
    }
    QString Html() {
        return qt::ExportManager(manager, show->player, 55037, "Show", QUrl(), "Kestrun", "Customer", "copy-id")
            .BuildHtml();
    }
    QString Bar(uint32_t tick) { return QString::fromStdString(show->player->GetBarString("1", tick)).remove('*'); }

    std::unique_ptr<PagedShow> show;
    std::shared_ptr<ShowManager> manager;
};

// Song "1" gets the events; the show's song "2" needs a song log too.
ChangeLogBuilder OneSong(ChangeLogBuilder log = ChangeLogBuilder("S").Song("2", "Two", 480, PagedShow::kLength)) {
    return log.Song("1", "One", 480, PagedShow::kLength);
}

TEST_F(ReportHtml, SongsFollowTheByteOrderOfTheirNumbers) {
    Open(ChangeLogBuilder("S")
             .Song("1", "One", 480, PagedShow::kLength)
             .Song("2", "Two", 480, PagedShow::kLength)
             .Song("10", "Ten", 480, PagedShow::kLength),
         {PagedShow::Song("1"), PagedShow::Song("2"), PagedShow::Song("10")});
    const QString html = Html();
    for (const char* kind : {"href='#song_", "id='song_"}) {
        const qsizetype one = html.indexOf(QString(kind) + "1'"), ten = html.indexOf(QString(kind) + "10'"),
                        two = html.indexOf(QString(kind) + "2'");
        ASSERT_GE(one, 0) << kind;
        EXPECT_LT(one, ten) << kind;
        EXPECT_LT(ten, two) << kind;
    }
    // Titles take the show's song names.
    EXPECT_TRUE(html.contains("<a href='#song_10'>Song 10: Song 10</a>"));
    EXPECT_TRUE(html.contains("No events for this song"));
}

struct ValueCase {
    const char* name;
    std::function<void(ChangeLogBuilder&)> add;
    QString cell;
};

class ReportValues : public ReportHtml, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReportValues, FillTheValueCell) {
    ChangeLogBuilder log = OneSong();
    GetParam().add(log);
    log.Network(Lights());
    Open(log);
    const QString html = Html();
    EXPECT_TRUE(html.contains("<td class='num'>" + GetParam().cell + "</td></tr>")) << html.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Events, ReportValues,
    ::testing::Values(
        ValueCase{"VampForever", [](auto& l) { l.Vamp(1920, 3840, 0); }, QString(QChar(0x221E))},
        ValueCase{"VampTwice", [](auto& l) { l.Vamp(1920, 3840, 2); }, "2"},
        ValueCase{"Repeat", [](auto& l) { l.Repeat(1920, 3840, 3); }, "3x"},
        ValueCase{"TransposeNone", [](auto& l) { l.Transpose(1920, 3840, 0); }, "+0"},
        ValueCase{"TransposeDown", [](auto& l) { l.Transpose(1920, 3840, -2); }, "-2"},
        ValueCase{"TempoSlower", [](auto& l) { l.TempoScale(1920, 3840, 0.95); }, "95%"},
        // As the event list and the banner show it, not the float's
        // 104.99999237060547%.
        ValueCase{"TempoFaster", [](auto& l) { l.TempoScale(1920, 3840, 1.05); }, "105%"},
        ValueCase{"CaesuraEverywhere", [](auto& l) { l.Caesura(1920, 0); }, ""},
        ValueCase{"CaesuraSibling", [](auto& l) { l.Caesura(1920, 1); }, "P|L only"},
        ValueCase{"CaesuraThisProduct", [](auto& l) { l.Caesura(1920, 2); }, "K|T only"},
        ValueCase{"Cut", [](auto& l) { l.Cut(1920, 3840); }, ""},
        ValueCase{"Click", [](auto& l) { l.Click(1920, 3840, 8); },
                  "<img src='notehead-8' style='height:10pt; width:auto; vertical-align:middle;'/>"},
        ValueCase{"OscToKnownPath", [](auto& l) { l.Osc(1920, "NET-L", "/go \"1\""); },
                  "Send \"/go &quot;1&quot;\" to \"Lights &lt;A&amp;B&gt;\""},
        // A cue whose destination is gone never goes out, and the paper says so.
        ValueCase{"OscToUnknownPath", [](auto& l) { l.Osc(1920, "NET-X", "/go <2>"); },
                  "\"/go &lt;2&gt;\" not sent: destination missing"},
        // No destination: a command to this program, its message alone.
        ValueCase{"OscToThisProgram", [](auto& l) { l.Osc(1920, "", "/zarn/stop <1>"); }, "/zarn/stop &lt;1&gt;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportHtml, RowsAreOrderedByTheirTicksAndAlternate) {
    Open(OneSong().Vamp(1920, 3840).Cut(1920, 2880).Marker(5760, "Late").Marker(960, "Early"));
    const QString html = Html();
    const qsizetype early = html.indexOf("<td class='num'>Early</td>"), cut = html.indexOf("<b>Cut</b>"),
                    vamp = html.indexOf("<b>Vamp</b>"), late = html.indexOf("<td class='num'>Late</td>");
    ASSERT_GE(early, 0);
    EXPECT_LT(early, cut);
    EXPECT_LT(cut, vamp);
    EXPECT_LT(vamp, late);
    EXPECT_TRUE(html.contains("<tr class='rowA'><td class='num'>1</td><td><img src='icon-marker'></td><td><b>Marker</b></td>"));
    EXPECT_TRUE(html.contains("<tr class='rowB'><td class='num'>2</td><td><img src='icon-cut'></td><td><b>Cut</b></td>"));
    EXPECT_TRUE(html.contains("<tr class='rowA'><td class='num'>3</td><td><img src='icon-vamp'></td><td><b>Vamp</b></td>"));
}

TEST_F(ReportHtml, PositionCellsShowBarsOffsetsAndAnEmptyOutForSingleTicks) {
    // 4/4 at 480 ticks a beat: 1950 lies 30 ticks past the beat at 1920.
    Open(OneSong().Marker(1950, "Off").Vamp(2400, 3360));
    const QString html = Html();
    EXPECT_TRUE(html.contains("<td>" + Bar(1920) + "<span class='muted'>|30</span></td><td>    </td><td class='num'>Off</td>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<td>" + Bar(2400) + "</td><td>" + Bar(3360) + "</td><td class='num'>"));
}

// A sound-effect cue prints as the event list shows it: its kind, the
// effect's name, its bar and beat, and no end of its own (a cue has none);
// an ambient region with its end.
TEST_F(ReportHtml, SoundEffectCuesPrintTheirKindNameAndTimes) {
    CL::SfxProperties door = SfxProps("door.wav");
    door.setName("Door <1>");
    CL::SfxProperties rain = SfxProps("rain.wav");
    rain.setName("Rain");
    Open(OneSong().Sfx(2400, door, "1.sfx.1").Ambient(2880, 4800, rain, "1.ambient.1"));
    const QString html = Html();
    EXPECT_TRUE(html.contains("<td><img src='icon-sfx'></td><td><b>Sfx</b></td><td>" + Bar(2400) +
                              "</td><td>    </td><td class='num'>Door &lt;1&gt;</td>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<td><img src='icon-ambient'></td><td><b>Ambient Sfx</b></td><td>" + Bar(2880) +
                              "</td><td>" + Bar(4800) + "</td><td class='num'>Rain</td>"))
        << html.toStdString();
    // Both kinds' pictures are drawn for paper.
    qt::ReportDocument document(qt::BuildSvgImageMap("Kestrun"));
    for (const char* key : {"icon-sfx", "icon-ambient"}) {
        EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl(key)).isValid()) << key;
    }
}

struct AttaccaCase {
    uint8_t state;
    const char* icon;
};

class ReportPlaybackState : public ReportHtml, public ::testing::WithParamInterface<AttaccaCase> {};

TEST_P(ReportPlaybackState, ShowsTheSongsAttaccaMark) {
    Open(OneSong().Attacca(GetParam().state));
    EXPECT_TRUE(Html().contains(QString("Playback State: </td><td><img src='%1' width='12' height='12'/>").arg(GetParam().icon)));
}

INSTANTIATE_TEST_SUITE_P(States, ReportPlaybackState,
                         ::testing::Values(AttaccaCase{0, "icon-check"}, AttaccaCase{1, "icon-continue"},
                                           AttaccaCase{2, "icon-skip"}));

// Texts of the show reach the HTML as text: a marker cannot add an image, and
// a "%2" in one value is not filled with another.
TEST_F(ReportHtml, ShowTextsAreEscapedAndFilledInOnePass) {
    SongDef named = PagedShow::Song("1");
    named.name = "Act %2 & <i>Finale</i>";
    Open(OneSong().Marker(1920, "<img src='file:///etc/hostname'>").Marker(3840, "%1 then %2").Network(Lights()),
         {named, PagedShow::Song("2")});
    const QString html = Html();
    EXPECT_FALSE(html.contains("<img src='file:///etc/hostname'>"));
    EXPECT_TRUE(html.contains("&lt;img src='file:///etc/hostname'&gt;"));
    EXPECT_TRUE(html.contains("<td class='num'>%1 then %2</td>"));
    EXPECT_TRUE(html.contains("Song 1: Act %2 &amp; &lt;i&gt;Finale&lt;/i&gt;</div>"));
    EXPECT_TRUE(html.contains("<td><b>Lights &lt;A&amp;B&gt;</b></td><td>tcp</td><td>10.0.0.5</td><td class='num'>9000</td>"));
    EXPECT_TRUE(html.contains("<b>Osc Listening Port: 55037</div>"));
}

}  // namespace
}  // namespace zarn::test
