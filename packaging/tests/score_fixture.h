#pragma once
// MusicXML scores written by the tests, as a notation program exports them:
// a part list with score and MIDI instruments, parts of measures. Quarter
// notes are one division unless a test says otherwise.
#include <string>
#include <utility>
#include <vector>

namespace packaging_test {

struct XmlPart {
    std::string id;
    std::string name;
    // <score-instrument>, <midi-device> and <midi-instrument> elements.
    std::string instruments;
    // Each measure's whole element, "<measure ...>...</measure>".
    std::vector<std::string> measures;
};

// A pitched note: "C", 4, one division; `extra` goes inside <note> after the
// duration (ties, notations).
inline std::string XmlNote(const std::string& step, int octave, int duration, const std::string& extra = "",
                           bool chord = false, int alter = 0) {
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step>" +
           (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") + "<octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "</note>";
}

inline std::string XmlRest(int duration) {
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration></note>";
}

inline std::string XmlMeasure(const std::string& number, const std::string& content, const std::string& attributes = "") {
    return "<measure number=\"" + number + "\"" + attributes + ">" + content + "</measure>";
}

// The first measure's attributes: divisions, key, 4/4 unless given.
inline std::string XmlAttributes(int divisions = 1, const std::string& time = "<time><beats>4</beats><beat-type>4</beat-type></time>",
                                 const std::string& extra = "") {
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><key><fifths>0</fifths></key>" + time +
           extra + "</attributes>";
}

inline std::string XmlWords(const std::string& words, const std::string& sound = "") {
    return "<direction><direction-type><words>" + words + "</words></direction-type>" + sound + "</direction>";
}

inline std::string PartwiseScore(const std::string& title, const std::vector<XmlPart>& parts,
                                 const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    std::string xml = declaration +
                      "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                      "\"http://www.musicxml.org/dtds/partwise.dtd\">"
                      "<score-partwise version=\"4.0\">";
    if (!title.empty()) xml += "<work><work-title>" + title + "</work-title></work>";
    xml += "<part-list>";
    for (const XmlPart& part : parts) {
        xml += "<score-part id=\"" + part.id + "\"><part-name>" + part.name + "</part-name>" + part.instruments +
               "</score-part>";
    }
    xml += "</part-list>";
    for (const XmlPart& part : parts) {
        xml += "<part id=\"" + part.id + "\">";
        for (const std::string& measure : part.measures) xml += measure;
        xml += "</part>";
    }
    return xml + "</score-partwise>";
}

// A part of whole notes, one a bar, on these keys' steps ("C", 4 ...).
inline XmlPart WholeNotes(const std::string& id, const std::string& name, const std::vector<std::pair<std::string, int>>& notes,
                          const std::string& instruments = "") {
    XmlPart part{id, name, instruments, {}};
    for (size_t i = 0; i < notes.size(); ++i) {
        part.measures.push_back(XmlMeasure(std::to_string(i + 1),
                                           (i == 0 ? XmlAttributes() : "") + XmlNote(notes[i].first, notes[i].second, 4)));
    }
    return part;
}

// The score a theatre's pit book holds, as the tests write it: a pickup, a
// vamp, rehearsal marks, first and second endings, a D.S. al Coda, a
// fermata, a caesura, three parts on two ports and a B-flat trumpet. The
// flute plays key 60 + the bar's written number through each bar (the
// pickup, bar 0, key 60), so the order the bars play in can be heard back.
//   0 | 1 A "Vamp" :| 2 :|  3 B segno | 4 fermata | 5 |: | 6 To Coda | 7 [1. :| 8 [2. caesura | 9 D.S. al Coda | 10 C Coda | 11
// A player reads: 0, 1-2 (vamp), 3-7, 5-6, 8-9, 3-6, 10-11.
inline std::string TheatreScore() {
    const std::string midi =
        "<score-instrument id=\"I1\"><instrument-name>%s</instrument-name></score-instrument>"
        "<midi-device id=\"I1\" port=\"%d\"/><midi-instrument id=\"I1\"><midi-channel>%d</midi-channel>"
        "<midi-program>%d</midi-program><volume>80</volume><pan>0</pan></midi-instrument>";
    const auto instrument = [&midi](const std::string& name, int port, int channel, int program) {
        std::string text = midi;
        text.replace(text.find("%s"), 2, name);
        text.replace(text.find("%d"), 2, std::to_string(port));
        text.replace(text.find("%d"), 2, std::to_string(channel));
        text.replace(text.find("%d"), 2, std::to_string(program));
        return text;
    };
    const std::string drums =
        "<score-instrument id=\"D1\"><instrument-name>Bass Drum</instrument-name></score-instrument>"
        "<midi-device id=\"D1\" port=\"2\"/><midi-instrument id=\"D1\"><midi-channel>10</midi-channel>"
        "<midi-program>1</midi-program><midi-unpitched>36</midi-unpitched></midi-instrument>";
    const std::vector<std::string> steps{"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    const std::vector<int> alters{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    XmlPart flute{"P1", "Flute", instrument("Flute", 1, 1, 74), {}};
    XmlPart trumpet{"P2", "Trumpet in Bb", instrument("Trumpet", 1, 2, 57), {}};
    XmlPart drum{"P3", "Drums", drums, {}};
    const std::string trumpetTransposes =
        "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>";
    const auto flow = [](int bar) -> std::string {
        switch (bar) {
            case 1:
                return "<barline location=\"left\"><repeat direction=\"forward\"/></barline>"
                       "<direction><direction-type><rehearsal>A</rehearsal></direction-type></direction>" +
                       XmlWords("Vamp till ready");
            case 3:
                return "<direction><direction-type><rehearsal>B</rehearsal></direction-type></direction>"
                       "<direction><direction-type><segno/></direction-type><sound segno=\"segno\"/></direction>";
            case 5:
                return "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
            case 7:
                return "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>";
            case 8:
                return "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>";
            case 10:
                return "<direction><direction-type><rehearsal>C</rehearsal></direction-type></direction>"
                       "<direction><direction-type><coda/></direction-type><sound coda=\"coda\"/></direction>";
            default:
                return "";
        }
    };
    const auto flowEnd = [](int bar) -> std::string {
        switch (bar) {
            case 2:
                return "<barline location=\"right\"><repeat direction=\"backward\"/></barline>";
            case 6:
                return XmlWords("To Coda", "<sound tocoda=\"coda\"/>");
            case 7:
                return "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/>"
                       "<repeat direction=\"backward\"/></barline>";
            case 8:
                return "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>";
            case 9:
                return XmlWords("D.S. al Coda", "<sound dalsegno=\"segno\"/>");
            default:
                return "";
        }
    };
    for (int bar = 0; bar <= 11; ++bar) {
        const std::string number = std::to_string(bar);
        const std::string implicit = bar == 0 ? " implicit=\"yes\"" : "";
        const std::string step = steps[static_cast<size_t>(bar)];
        const int alter = alters[static_cast<size_t>(bar)];
        if (bar == 0) {
            flute.measures.push_back(XmlMeasure(number, XmlAttributes() + XmlNote("C", 4, 1), implicit));
            trumpet.measures.push_back(XmlMeasure(number, XmlAttributes(1, "<time><beats>4</beats><beat-type>4</beat-type></time>", trumpetTransposes) +
                                                              XmlNote("D", 4, 1), implicit));
            drum.measures.push_back(XmlMeasure(number, XmlAttributes() + XmlRest(1), implicit));
            continue;
        }
        std::string fluteBar;
        if (bar == 4) {
            // A fermata over the half note that opens the bar.
            fluteBar = XmlNote(step, 4, 2, "<notations><fermata/></notations>", false, alter) + XmlNote(step, 4, 2, "", false, alter);
        } else if (bar == 8) {
            // A caesura after the bar's third beat.
            fluteBar = XmlNote(step, 4, 3, "<notations><articulations><caesura/></articulations></notations>", false, alter) +
                       XmlNote(step, 4, 1, "", false, alter);
        } else {
            fluteBar = XmlNote(step, 4, 4, "", false, alter);
        }
        flute.measures.push_back(XmlMeasure(number, flow(bar) + fluteBar + flowEnd(bar)));
        trumpet.measures.push_back(XmlMeasure(number, flow(bar) + XmlNote("D", 5, 4) + flowEnd(bar)));
        drum.measures.push_back(XmlMeasure(number, flow(bar) +
                                                       "<note><unpitched><display-step>C</display-step><display-octave>4</display-octave></unpitched>"
                                                       "<duration>1</duration><instrument id=\"D1\"/></note>" +
                                                       XmlRest(3) + flowEnd(bar)));
    }
    return PartwiseScore("Pit Book", {flute, trumpet, drum});
}

}  // namespace packaging_test
