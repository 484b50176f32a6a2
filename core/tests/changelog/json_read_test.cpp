// The JSON reader: required keys, types and ranges of what arrives from
// outside, the version test, zero-length events and the partial read.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/tests/changelog/changelog_fixture.h"
#include "kit/rapidjson.h"

namespace {

using changelog_test::FromJson;
using changelog_test::FullLog;
using changelog_test::kId;
using changelog_test::MinimalLog;
using changelog_test::ToJson;

using Edit = std::function<void(rapidjson::Document&)>;

// The document of the full fixture with one edit made to it.
std::string Edited(const Edit& edit) {
    // The edit is made on the parsed document, not on the text, so what reaches the reader is
    // still well-formed JSON and differs from a good document in the edited place alone.
    rapidjson::Document document;
    const std::string text = ToJson(FullLog());
    document.Parse(text.data(), text.size());
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The reader's message, or "(read)" when the text was accepted, so that a comparison with an
// expected message fails visibly instead of passing. Exceptions of other types go on to the test
// framework.
std::string RefusalOf(const std::string& text) {
    try {
        FromJson(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(read)";
}

// Returns a reference into the document, so edits through it change the document itself. The index
// rests on the writer's order, not the fixture's, which adds "12A" first.
rapidjson::Value& Song(rapidjson::Document& d) {
    // Song "2" comes first in number order, "12A" second.
    return d["song_logs"][1];
}

// RemoveMember may move the object's last member into the gap, so the order of keys can change.
// That does no harm here, as the reader accepts keys in any order.
void Remove(rapidjson::Value& object, const char* key) { object.RemoveMember(key); }

// The key must already exist, because RapidJSON's operator[] asserts on a missing member. The C++
// type of the value decides the JSON type: 1920 becomes an integer, 1920.0 a double, true a
// boolean. The document is not used; it keeps the call in the same form as SetString.
template <class T>
void Set(rapidjson::Document&, rapidjson::Value& object, const char* key, T value) {
    object[key] = rapidjson::Value(value);
}

// Passing the allocator makes RapidJSON copy the characters into the document, so the caller's
// text need not outlive the call.
void SetString(rapidjson::Document& d, rapidjson::Value& object, const char* key, const char* value) {
    object[key].SetString(value, d.GetAllocator());
}

// One edit to the full document and the exact message the reader must answer it with.
struct ErrorCase {
    const char* message;
    Edit edit;
};

void ExpectRefused(const ErrorCase& c) {
    // The edit runs outside the try block, so an exception thrown while preparing the text is not
    // taken for the reader's refusal. ADD_FAILURE records a wrongly accepted document and lets the
    // remaining cases run.
    const std::string text = Edited(c.edit);
    try {
        FromJson(text);
        ADD_FAILURE() << "no exception, expected: " << c.message;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

// The messages are compared letter for letter, so labels such as "Tranpositions" have to match the
// reader's own wording. Entries of songs are reported by kind and key, show-wide sound effects and
// output paths by their index from 0.
TEST(JsonReadTest, MissingRequiredKeys) {
    const ErrorCase cases[] = {
        {"JSON SongLog lacks ppqn field", [](auto& d) { Remove(Song(d), "ppqn"); }},
        {"JSON SongLog lacks song_number field", [](auto& d) { Remove(Song(d), "song_number"); }},
        {"JSON Tranpositions lacks value field", [](auto& d) { Remove(Song(d)["transpositions"][0], "value"); }},
        {"JSON Vamps lacks end_tick field", [](auto& d) { Remove(Song(d)["vamps"][0], "end_tick"); }},
        {"JSON Caesura lacks version_target field", [](auto& d) { Remove(Song(d)["caesuras"][0], "version_target"); }},
        {"JSON Markers lacks start_tick field", [](auto& d) { Remove(Song(d)["markers"][0], "start_tick"); }},
        {"JSON Oscs lacks properties field", [](auto& d) { Remove(Song(d)["oscs"][0], "properties"); }},
        {"JSON OSCProperties lacks message field", [](auto& d) { Remove(Song(d)["oscs"][0]["properties"], "message"); }},
        {"JSON SFXProperties lacks fade_in field", [](auto& d) { Remove(Song(d)["sfxs"][0]["properties"], "fade_in"); }},
        {"JSON Ambient lacks properties field", [](auto& d) { Remove(Song(d)["ambients"][0], "properties"); }},
        {"JSON NetworkPath lacks mode field", [](auto& d) { Remove(d["network_paths"][0], "mode"); }},
        {"Full JSON Changelog lacks log_version field", [](auto& d) { Remove(d, "log_version"); }},
        {"Full JSON Changelog lacks show_name field", [](auto& d) { Remove(d, "show_name"); }},
        {"Full JSON Changelog lacks license_id field", [](auto& d) { Remove(d, "license_id"); }},
        {"Full JSON Changelog lacks song_logs field", [](auto& d) { Remove(d, "song_logs"); }},
        {"JSON Changelog lacks version field", [](auto& d) { Remove(d, "version"); }},
        {"Sfx 2 is missing its eventId.",
         [](auto& d) {
             // Both copies are made before the array grows, and each is a deep copy, since
             // PushBack moves its argument and leaves it null. The array ends with three effects,
             // and the last, at index 2, lacks its id; the message must name 2, not 0.
             rapidjson::Value copy(d["sound_effects"][0], d.GetAllocator());
             rapidjson::Value third(d["sound_effects"][0], d.GetAllocator());
             d["sound_effects"].PushBack(copy, d.GetAllocator());
             third.RemoveMember("event_id");
             d["sound_effects"].PushBack(third, d.GetAllocator());
         }},
        {"Sfx 0 is missing its sfx properties.", [](auto& d) { Remove(d["sound_effects"][0], "properties"); }},
        {"JSON Sound Effect lacks volume field",
         [](auto& d) { Remove(d["sound_effects"][0]["properties"], "volume"); }},
        {"Path 0 is missing a name.", [](auto& d) { Remove(d["outputpaths"][0], "name"); }},
        {"Path 0 is missing an id.", [](auto& d) { Remove(d["outputpaths"][0], "id"); }},
    };
    for (const auto& c : cases) ExpectRefused(c);
}

// Values are not converted: "480" is no number, 1920.0 no integer although it is whole, and true
// no tick. A key that may be absent, such as event_id in a song, must still have the right type
// when it is there. Wrong elements of an array are named by index, as in clicks[0].
TEST(JsonReadTest, ValuesOfTheWrongType) {
    const ErrorCase cases[] = {
        {"JSON SongLog field ppqn has the wrong type", [](auto& d) { SetString(d, Song(d), "ppqn", "480"); }},
        {"JSON SongLog field song_name has the wrong type", [](auto& d) { Set(d, Song(d), "song_name", 5); }},
        {"JSON SongLog field song_length has the wrong type", [](auto& d) { Set(d, Song(d), "song_length", 1920.0); }},
        {"JSON Vamps field value has the wrong type", [](auto& d) { Set(d, Song(d)["vamps"][0], "value", 1.5); }},
        {"JSON Vamps field start_tick has the wrong type", [](auto& d) { Set(d, Song(d)["vamps"][0], "start_tick", true); }},
        {"JSON TempoScales field value has the wrong type",
         [](auto& d) { SetString(d, Song(d)["tempo_scales"][0], "value", "1.1"); }},
        {"JSON Markers field value has the wrong type", [](auto& d) { Set(d, Song(d)["markers"][0], "value", 7); }},
        {"JSON Cuts field event_id has the wrong type", [](auto& d) { Set(d, Song(d)["cuts"][0], "event_id", 7); }},
        {"JSON Sfx field properties has the wrong type",
         [](auto& d) { Song(d)["sfxs"][0]["properties"].SetArray(); }},
        {"JSON SongLog field vamps has the wrong type", [](auto& d) { Song(d)["vamps"].SetObject(); }},
        {"JSON SongLog field clicks[0] has the wrong type", [](auto& d) { Song(d)["clicks"][0].SetArray(); }},
        {"JSON Changelog field song_logs has the wrong type", [](auto& d) { d["song_logs"].SetObject(); }},
        {"JSON Changelog field song_logs[0] has the wrong type", [](auto& d) { d["song_logs"][0].SetString("x"); }},
        {"JSON Changelog field show_name has the wrong type", [](auto& d) { d["show_name"].SetNull(); }},
        {"JSON Changelog field version has the wrong type", [](auto& d) { d["version"].SetDouble(6.0); }},
        {"JSON Changelog field outputpaths has the wrong type", [](auto& d) { d["outputpaths"].SetObject(); }},
        {"JSON NetworkPath field mode has the wrong type", [](auto& d) { Set(d, d["network_paths"][0], "mode", 1); }},
        {"JSON NetworkPath field port has the wrong type", [](auto& d) { SetString(d, d["network_paths"][0], "port", "1"); }},
        {"JSON OutputPath field name has the wrong type", [](auto& d) { Set(d, d["outputpaths"][0], "name", 1); }},
        {"JSON Sfx field event_id has the wrong type", [](auto& d) { d["sound_effects"][0]["event_id"].SetNull(); }},
        {"JSON Sound Effect field repeats has the wrong type",
         [](auto& d) { Set(d, d["sound_effects"][0]["properties"], "repeats", 2.5); }},
    };
    for (const auto& c : cases) ExpectRefused(c);
}

// Each value has the right type but does not fit, which gets a message of its own. Without the
// check a narrowing conversion would change it silently: 65536 in 16 bits becomes 0, -1 becomes
// 65535, and 256 in 8 bits becomes 0. The volume 1e39 is a valid double but beyond a float's
// largest value, about 3.4e38.
TEST(JsonReadTest, IntegersMustFitTheirField) {
    // The wide numbers are spelt as int64_t or uint64_t so that they match one of RapidJSON's
    // value constructors exactly on every platform.
    const ErrorCase cases[] = {
        {"JSON SongLog field ppqn is out of range", [](auto& d) { Set(d, Song(d), "ppqn", 65536); }},
        {"JSON SongLog field ppqn is out of range", [](auto& d) { Set(d, Song(d), "ppqn", -1); }},
        {"JSON SongLog field attacca is out of range", [](auto& d) { Set(d, Song(d), "attacca", 256); }},
        {"JSON SongLog field song_length is out of range",
         [](auto& d) { Set(d, Song(d), "song_length", int64_t{4294967296}); }},
        {"JSON Vamps field start_tick is out of range", [](auto& d) { Set(d, Song(d)["vamps"][0], "start_tick", -1); }},
        {"JSON Vamps field value is out of range",
         [](auto& d) { Set(d, Song(d)["vamps"][0], "value", int64_t{2147483648}); }},
        {"JSON Tranpositions field value is out of range",
         [](auto& d) { Set(d, Song(d)["transpositions"][0], "value", int64_t{-2147483649}); }},
        {"JSON Caesura field version_target is out of range",
         [](auto& d) { Set(d, Song(d)["caesuras"][0], "version_target", uint64_t{18446744073709551615u}); }},
        {"JSON SFXProperties field fade_out is out of range",
         [](auto& d) { Set(d, Song(d)["sfxs"][0]["properties"], "fade_out", 65536); }},
        {"JSON SFXProperties field volume is out of range",
         [](auto& d) { Set(d, Song(d)["sfxs"][0]["properties"], "volume", 1e39); }},
        {"JSON Sound Effect field repeats is out of range",
         [](auto& d) { Set(d, d["sound_effects"][0]["properties"], "repeats", int64_t{1} << 40); }},
        {"JSON NetworkPath field port is out of range",
         [](auto& d) { Set(d, d["network_paths"][0], "port", int64_t{2147483648}); }},
    };
    for (const auto& c : cases) ExpectRefused(c);
}

// The counterpart of the range test: the last value that fits must arrive unchanged, so a check
// that is off by one fails here.
TEST(JsonReadTest, LimitsOfEachFieldAreKept) {
    const std::string text = Edited([](auto& d) {
        Set(d, Song(d), "ppqn", 65535);
        Set(d, Song(d), "attacca", 255);
        Set(d, Song(d), "song_length", uint32_t{4294967295u});
        // Written as a subtraction because 2147483648 does not fit an int, so its negation would
        // not have type int either.
        Set(d, Song(d)["vamps"][0], "value", int32_t{-2147483647 - 1});
        Set(d, Song(d)["vamps"][0], "end_tick", uint32_t{4294967295u});
        // A whole number is accepted where a fraction is allowed and arrives as 2.0. The reverse,
        // a double in an integer field, is refused.
        Set(d, Song(d)["tempo_scales"][0], "value", 2);
        Set(d, d["network_paths"][0], "port", 2147483647);
    });
    const CL::ChangeLog log = FromJson(text);
    const auto song = log.GetSongLog("12A");
    EXPECT_EQ(song->GetPulsesPerQuarterNote(), 65535);
    EXPECT_EQ(song->GetAttaccaState(), 255);
    EXPECT_EQ(song->GetSongLength(), 4294967295u);
    EXPECT_EQ(song->GetVamps().front().int_value(), -2147483647 - 1);
    EXPECT_EQ(song->GetVamps().front().end(), 4294967295u);
    EXPECT_EQ(song->GetTempoScales().front().float_value(), 2.0f);
    EXPECT_EQ(log.GetNetworks().front().Port(), 2147483647);
}

TEST(JsonReadTest, TextThatIsNotAChangeLogDocument) {
    // Nothing at all, an unfinished object, plain words, a root that is an array or a string, and
    // a complete object with text after it. The fifth shows that reading does not simply stop at
    // the closing brace.
    const char* texts[] = {"", "{", "not json", "[1, 2]", "{\"version\": \"6.0\"} trailing", "\"6.0\""};
    for (const char* text : texts) EXPECT_THROW(FromJson(text), std::runtime_error) << text;
}

TEST(JsonReadTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 200000 nested arrays under a key the reader has no use for. The parser still has to go
    // through them, and one that called itself for each level would run out of stack.
    const std::string deep = "{\"version\": \"6.0\", \"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    CL::ChangeLog log;
    std::istringstream in(deep);
    log.DeserializeJson(in, false);
    // Nesting that is properly closed is read, and the version next to it arrives. The unclosed
    // brackets in the next line end in an ordinary exception.
    EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(6, 0));
    EXPECT_THROW(FromJson(std::string(200000, '[')), std::runtime_error);
}

// Numbers of these shapes once crashed the parse: inside a document they are
// read, as a whole text they are a clear error, and one beyond a double's
// range names its offset.
TEST(JsonReadTest, LongNumbersAreReadOrRefusedClearly) {
    // Both lie below the smallest positive double, about 4.9e-324: the first is roughly 5.7e-378,
    // the second roughly 9.2e-352. They have to be accepted as numbers too small to represent, not
    // treated as errors.
    const std::string longNumbers[] = {"566363636666." + std::string(115, '3') + "e-389",
                                       "0." + std::string(351, '0') + "9160759492035360994"};
    for (const std::string& number : longNumbers) {
        CL::ChangeLog log;
        std::istringstream in("{\"version\": \"6.0\", \"x\": " + number + "}");
        log.DeserializeJson(in, false);
        EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(6, 0));
        // On its own the number parses, so the refusal comes from the next check, that the root is
        // an object.
        EXPECT_EQ(RefusalOf(number), "JSON Changelog is not an object");
    }
    // The opposite end of the range is a parse error. The offset counts characters from 0: the
    // brace, nine for the quoted key, the colon and a space come first, so the number starts at
    // 12.
    EXPECT_EQ(RefusalOf("{\"version\": 1e400}"),
              "JSON Changelog is not valid JSON: Number too big to be stored in double. (at offset 12)");
}

TEST(JsonReadTest, LicenseIdMustBeExactIdText) {
    // A path, an id in braces, one digit too few, a letter that is not hexadecimal, a text of the
    // right 36 characters with its first hyphen missing, and no text. Checking the length alone
    // would let the fourth and fifth through.
    const char* bad[] = {"../../etc/passwd", "{0123abcd-4567-89ef-0123-456789abcdef}", "0123abcd-4567-89ef-0123-456789abcde",
                         "0123abcd-4567-89ef-0123-456789abcdeg", "0123abcd4567-89ef-0123-456789abcdef0", ""};
    for (const char* text : bad) {
        ExpectRefused({"JSON Changelog field license_id is not a valid id",
                       [text](auto& d) { SetString(d, d, "license_id", text); }});
    }
    // Upper-case digits are accepted and give the same id, which is written back in lower case.
    const CL::ChangeLog upper = FromJson(Edited([](auto& d) {
        SetString(d, d, "license_id", "0123ABCD-4567-89EF-0123-456789ABCDEF");
    }));
    EXPECT_EQ(upper.GetLicenseId(), kId);
    EXPECT_EQ(upper.GetLicenseId().uuid_string(), "0123abcd-4567-89ef-0123-456789abcdef");
}

TEST(JsonReadTest, LogVersionWithoutMinorIsRefused) {
    ExpectRefused({"JSON Changelog field log_version is not a version",
                   [](auto& d) { SetString(d, d, "log_version", "3"); }});
    // Spaces around the two parts are allowed, so this reads as 4.7, while "3" above is refused
    // for want of a minor part.
    const CL::ChangeLog log = FromJson(Edited([](auto& d) { SetString(d, d, "log_version", " 4 . 7 "); }));
    EXPECT_EQ(log.GetVersion(), cmn::ZARNVersion(4, 7));
}

// A document's version and minimum reader version, with the read-only flag expected after reading.
// The refusal test does not look at the flag.
struct VersionCase {
    const char* version;
    const char* minimum;  // nullptr: key absent
    bool readOnly;
};

TEST(JsonVersionTest, DocumentsThatOlderReadersMayOpenAreRead) {
    // A minimum of 6.0 or lower lets a newer document in: 6.1 with minimum 6.0 and even 9.3 with
    // minimum 5.0 are read, but marked read-only. Documents of version 6.0 and 5.0 stay writable,
    // with or without a minimum.
    const VersionCase cases[] = {
        {"6.0", "6.0", false}, {"5.0", "5.0", false}, {"5.0", nullptr, false},
        {"6.1", "6.0", true},  {"9.3", "5.0", true},  {"6.0", nullptr, false},
    };
    for (const auto& c : cases) {
        const CL::ChangeLog log = FromJson(Edited([&c](auto& d) {
            SetString(d, d, "version", c.version);
            if (c.minimum) {
                SetString(d, d, "min_read_version", c.minimum);
            } else {
                Remove(d, "min_read_version");
            }
        }));
        EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(c.version)) << c.version;
        // An absent minimum is kept as 0.0 and not filled in from the document's version.
        EXPECT_EQ(log.GetMinReadFileVersion(), c.minimum ? cmn::FileVersion(c.minimum) : cmn::FileVersion(0, 0));
        EXPECT_EQ(log.ReadOnly(), c.readOnly) << c.version;
        // Equality leaves out file state, so this checks that the whole contents arrive, from
        // newer documents too.
        EXPECT_EQ(log, FullLog()) << c.version;
    }
}

TEST(JsonVersionTest, DocumentsThatNeedANewerReaderAreRefused) {
    // The three ways to be refused: 7.0 with no minimum to vouch for it, 6.1 that asks for a 6.1
    // reader, and 6.0 that asks for 7.0. The last shows that the minimum counts even when the
    // version itself could be read.
    const VersionCase cases[] = {{"7.0", nullptr, false}, {"6.1", "6.1", false}, {"6.0", "7.0", false}};
    for (const auto& c : cases) {
        const std::string text = Edited([&c](auto& d) {
            SetString(d, d, "version", c.version);
            if (c.minimum) {
                SetString(d, d, "min_read_version", c.minimum);
            } else {
                Remove(d, "min_read_version");
            }
        });
        try {
            FromJson(text);
            ADD_FAILURE() << c.version;
        } catch (const CL::ChangeLogVersionError& e) {
            EXPECT_STREQ(e.what(), "Unable to read Unsupported File Version in JSON Read");
        }
    }
}

TEST(JsonVersionTest, VersionTextsOutsideTheirBytesOrMalformedAreRefused) {
    // Cut down to a byte, 262 would become 262 - 256 = 6 and pass for a supported version. In the
    // same way 6.256 would turn into 6.0.
    ExpectRefused({"JSON Changelog field version is out of range", [](auto& d) { SetString(d, d, "version", "262.0"); }});
    ExpectRefused({"JSON Changelog field min_read_version is out of range",
                   [](auto& d) { SetString(d, d, "min_read_version", "6.256"); }});
    // Too large even for a 32-bit integer; this too must be reported as out of range rather than
    // as a failed conversion.
    ExpectRefused({"JSON Changelog field version is out of range",
                   [](auto& d) { SetString(d, d, "version", "99999999999.0"); }});
    // A version without a dot gets a different message from the one for log_version.
    ExpectRefused({"Invalid version string", [](auto& d) { SetString(d, d, "version", "6"); }});
}

TEST(JsonReadTest, ZeroLengthEventsOfLoopingKindsAreDropped) {
    struct Case {
        const char* key;
        // How many of the kind's single event remain after reading, 0 or 1.
        size_t kept;
    };
    const Case cases[] = {{"vamps", 0},  {"repeats", 0},      {"cuts", 0},           {"fermatas", 0},
                          {"ambients", 0}, {"tempo_scales", 0}, {"clicks", 1}, {"transpositions", 1}};
    for (const auto& c : cases) {
        const CL::ChangeLog log = FromJson(Edited([&c](auto& d) {
            // Start and end are both set to 100, which makes the event zero ticks long.
            Set(d, Song(d)[c.key][0], "start_tick", 100);
            Set(d, Song(d)[c.key][0], "end_tick", 100);
        }));
        const auto song = log.GetSongLog("12A");
        size_t count = 0;
        // Counts the sequences that still hold something, which needs no separate accessor for
        // each kind under test.
        for (const auto& sequence : song->GetAllSequences()) {
            if (sequence->Size() == 0) continue;
            count += 1;
        }
        // The fixture fills twelve sequences with one event each. Dropping the edited one leaves
        // 11; keeping it, as for clicks and transpositions, leaves 12. The sum also fails if an
        // event of another kind goes missing.
        EXPECT_EQ(count, 12u - 1u + c.kept) << c.key;
    }
    // An event that ends before it starts, 100 to 50, is kept: the rule is about equal ticks, not
    // about order.
    const CL::ChangeLog backwards = FromJson(Edited([](auto& d) {
        Set(d, Song(d)["vamps"][0], "start_tick", 100);
        Set(d, Song(d)["vamps"][0], "end_tick", 50);
    }));
    EXPECT_EQ(backwards.GetSongLog("12A")->GetVamps().size(), 1u);
}

TEST(JsonReadTest, PartialReadTakesOnlyTheShowWideParts) {
    // Takes away two keys that a full read insists on, so success shows that the partial read does
    // not look at them.
    const std::string text = Edited([](auto& d) {
        SetString(d, d, "version", "5.3");
        Remove(Song(d), "ppqn");  // would fail a full read
        Remove(d, "show_name");
    });
    CL::ChangeLog log;
    // The name and the id set before the read must still be there afterwards, as the partial read
    // leaves those fields of the log alone.
    log.SetShowName("Kept");
    const kit::UUID ownId = log.GetLicenseId();
    std::istringstream in(text);
    log.DeserializeJson(in, false);
    EXPECT_EQ(log.GetFileVersion(), cmn::FileVersion(5, 3));
    EXPECT_EQ(log.GetShowName(), "Kept");
    EXPECT_EQ(log.GetCustomerName(), "");
    EXPECT_EQ(log.GetLicenseId(), ownId);
    EXPECT_EQ(log.GetVersion(), cmn::ZARNVersion(0, 0));
    EXPECT_TRUE(log.GetSongLogs().empty());
    // The minimum reader version stays at its default although the document has that key, while
    // the file version above is taken over.
    EXPECT_EQ(log.GetMinReadFileVersion(), cmn::FileVersion(0, 0));
    // ASSERT rather than EXPECT, because the next line reads the first element and must not run on
    // an empty list.
    ASSERT_EQ(log.GetSoundEffects().size(), 1u);
    EXPECT_EQ(log.GetSoundEffects()[0]->EventId(), "sfx.1");
    EXPECT_EQ(log.GetNetworks(), FullLog().GetNetworks());
    ASSERT_EQ(log.GetOutputPaths().size(), 1u);
    EXPECT_EQ(log.GetOutputPaths().at("OUT1"), CL::OutputPath("OUT1", "Main"));
}

TEST(JsonReadTest, ReadsFromTheStreamPosition) {
    const std::string text = "binary part" + ToJson(FullLog());
    CL::ChangeLog log;
    std::istringstream in(text);
    // The prefix "binary part" is 11 characters long, so the stream stands at the opening brace. A
    // reader that went back to the start would meet the prefix and fail.
    in.seekg(11);
    log.DeserializeJson(in, true);
    EXPECT_EQ(log, FullLog());
}

TEST(JsonReadTest, OptionalKeysAndDefaults) {
    // Removes show-wide arrays, one event array and single keys inside events. None of these is
    // required, and each must come out as empty or as its default.
    const CL::ChangeLog log = FromJson(Edited([](auto& d) {
        Remove(d, "sound_effects");
        Remove(d, "network_paths");
        Remove(d, "outputpaths");
        Remove(Song(d), "vamps");
        Remove(Song(d)["cuts"][0], "event_id");
        Remove(Song(d)["sfxs"][0]["properties"], "repeats");
    }));
    EXPECT_TRUE(log.GetSoundEffects().empty());
    EXPECT_TRUE(log.GetNetworks().empty());
    EXPECT_TRUE(log.GetOutputPaths().empty());
    const auto song = log.GetSongLog("12A");
    EXPECT_EQ(song->GetVamps().size(), 0u);
    // The list of all sequences must still refer to the very object that GetVamps returns, even
    // when the document has no vamps. If reading replaced one of the two, code that walks the list
    // would miss later changes. The cast brings both pointers to the base type for comparison.
    EXPECT_EQ(song->GetAllSequences()[0].get(), static_cast<const cmn::ZARNSequence*>(&song->GetVamps()));
    EXPECT_EQ(song->GetCuts().front().EventId(), "");
    // The fixture writes 2 repeats, so 0 shows that the default is used when the key is gone.
    EXPECT_EQ(song->GetSfxs().front().sfx_properties().repeats(), 0);
}

TEST(JsonReadTest, NetworkModeOtherThanTcpIsUdp) {
    // The comparison is exact: "TCP" in capitals and the unknown "x" both give udp, without an
    // error.
    const char* modes[] = {"tcp", "TCP", "udp", "x"};
    for (const char* mode : modes) {
        const CL::ChangeLog log = FromJson(Edited([mode](auto& d) { SetString(d, d["network_paths"][0], "mode", mode); }));
        EXPECT_EQ(log.GetNetworks()[0].Mode(), std::string(mode) == "tcp" ? CL::NetworkMode::tcp : CL::NetworkMode::udp)
            << mode;
    }
}

TEST(JsonReadTest, LaterDuplicatesReplaceEarlierOnes) {
    const CL::ChangeLog log = FromJson(Edited([](auto& d) {
        // A deep copy, so renaming it leaves the first path as it was. Both have the id OUT1, and
        // the one read last must win.
        rapidjson::Value path(d["outputpaths"][0], d.GetAllocator());
        path["name"].SetString("Second", d.GetAllocator());
        d["outputpaths"].PushBack(path, d.GetAllocator());
        // Index 0 is song "2". The copy is renumbered "02", which is equivalent, so it replaces
        // the original: two songs remain, and looking up "2" finds the name "Later".
        rapidjson::Value song(d["song_logs"][0], d.GetAllocator());
        song["song_name"].SetString("Later", d.GetAllocator());
        song["song_number"].SetString("02", d.GetAllocator());
        d["song_logs"].PushBack(song, d.GetAllocator());
    }));
    ASSERT_EQ(log.GetOutputPaths().size(), 1u);
    EXPECT_EQ(log.GetOutputPaths().at("OUT1").GetName(), "Second");
    ASSERT_EQ(log.GetSongLogs().size(), 2u);
    EXPECT_EQ(log.GetSongLog("2")->GetSongName(), "Later");
}

TEST(JsonReadTest, KeysInAnyOrder) {
    // Songs come before the version, and inside the vamp the end tick comes before the start tick.
    // A reader that took keys in the order written, or filled the event by position, would fail.
    // The minimum reader version, sound effects and network paths are left out.
    const std::string text = R"({"outputpaths": [{"name": "N", "id": "I"}], "song_logs": [
        {"vamps": [{"value": 2, "event_id": "v", "end_tick": 20, "start_tick": 10}],
         "attacca": 2, "song_length": 100, "ppqn": 96, "song_name": "B", "song_number": "4"}],
        "license_id": ")" + kId.uuid_string() + R"(", "customer_name": "C", "show_name": "S",
        "log_version": "1.2", "version": "6.0"})";
    const CL::ChangeLog log = FromJson(text);
    const auto song = log.GetSongLog("4");
    EXPECT_EQ(song->GetAttaccaState(), 2);
    EXPECT_EQ(song->GetPulsesPerQuarterNote(), 96);
    ASSERT_EQ(song->GetVamps().size(), 1u);
    // Compares the whole event, so swapped ticks or a value read into the wrong field would show:
    // start 10, end 20, id "v", value 2.
    EXPECT_EQ(song->GetVamps().front(), CL::Vamp(10, 20, "v", 2));
    EXPECT_EQ(log.GetOutputPaths().at("I").GetName(), "N");
    EXPECT_EQ(log.GetVersion(), cmn::ZARNVersion(1, 2));
}

}  // namespace
