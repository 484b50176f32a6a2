/*
 * Turns a folder of JSON definitions into numbered sound effects on the change log.
 * CreateSoundEffectsFromConfig picks and sorts the files, then has LoadSfxPropertiesFromJson read,
 * parse and check each one before it adds the effect. DefinitionReader does the checks field by
 * field: an absent key leaves the default alone, while a bad value throws with the label and the
 * key.
 */
#include "core/Sources/changelog/sfx_definitions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "kit/format.h"
#include "kit/json_parse.h"
#include "kit/rapidjson.h"

namespace fs = std::filesystem;

namespace CL {
namespace {

// Shares the .json extension but is not an effect definition, so the folder scan has to pass over
// it by name.
constexpr char kOutputPathsFile[] = "outputpaths.json";

// Holds references only, so the document and the label must outlive the reader.
class DefinitionReader {
public:
    DefinitionReader(const rapidjson::Value& root, const std::string& label) : root_(root), label_(label) {}

    [[noreturn]] void Invalid(const char* key) const {
        throw std::runtime_error("The SFX identified as " + label_ + " has an invalid " + key + ".");
    }

    // Needs an object root, since FindMember may not be called on any other kind of value. A key
    // whose value is JSON null counts as present and then fails the type check of its field.
    const rapidjson::Value* Find(const char* key) const {
        const auto member = root_.FindMember(key);
        return member == root_.MemberEnd() ? nullptr : &member->value;
    }

    template <class Setter>
    void String(const char* key, Setter set) const {
        const rapidjson::Value* value = Find(key);
        if (value == nullptr) return;
        if (!value->IsString()) Invalid(key);
        set(std::string(value->GetString(), value->GetStringLength()));
    }

    template <class Setter>
    void Float(const char* key, Setter set) const {
        const rapidjson::Value* value = Find(key);
        if (value == nullptr) return;
        if (!value->IsNumber()) Invalid(key);
        const double number = value->GetDouble();
        // The test is negated so that NaN fails it too. The bound comes before the cast because
        // converting a double beyond the float range, such as 1e39, is undefined.
        if (!(std::fabs(number) <= FLT_MAX)) Invalid(key);
        set(static_cast<float>(number));
    }

    // Whole numbers exactly; a fraction is cut towards zero first.
    template <class Integer, class Setter>
    void Whole(const char* key, Setter set) const {
        const rapidjson::Value* value = Find(key);
        if (value == nullptr) return;
        if (!value->IsNumber()) Invalid(key);
        constexpr auto low = std::numeric_limits<Integer>::min();
        constexpr auto high = std::numeric_limits<Integer>::max();
        // Integers are compared as int64 before narrowing, so 65536 for a uint16_t field is
        // refused instead of wrapping to 0.
        if (value->IsInt64()) {
            const int64_t number = value->GetInt64();
            if (number < low || number > high) Invalid(key);
            set(static_cast<Integer>(number));
        } else if (value->IsUint64()) {
            Invalid(key);  // above every int64, so above every field here
        } else {
            // Truncation comes before the range test: for a uint16_t, 65535.9 becomes 65535 and
            // passes, and -0.5 becomes zero and passes, while -1.5 becomes -1 and is refused.
            const double number = std::trunc(value->GetDouble());
            if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high))) Invalid(key);
            set(static_cast<Integer>(number));
        }
    }

private:
    const rapidjson::Value& root_;
    const std::string& label_;
};

std::string ReadDefinitionFile(const std::string& label, const std::string& path) {
    const std::string cannot = "The SFX config file " + path;
    std::error_code ec;
    // With the error code, a failed lookup returns false instead of throwing a filesystem error,
    // so it is reported as a missing file.
    if (!fs::exists(path, ec)) {
        throw std::runtime_error(cannot + " does not exist so " + " sfxId " + label + " cannot be configured.");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open yields an empty text; catching it here keeps it from being reported
    // as a parse error.
    if (!in.is_open() || in.bad()) {
        throw std::runtime_error(cannot + " cannot be read so " + " sfxId " + label + " cannot be configured.");
    }
    return text;
}

}  // namespace

SfxProperties LoadSfxPropertiesFromJson(const std::string& label, const std::string& path) {
    const std::string text = ReadDefinitionFile(label, path);
    rapidjson::Document document;
    // Numbers correctly rounded, so a value written as ±FLT_MAX reads back
    // within range.
    const rapidjson::ParseResult parsed = kit::ParseJson(text, document);
    if (parsed.IsError()) {
        const rapidjson::ParseErrorCode code = parsed.Code();
        throw std::runtime_error("The SFX identified as " + label + " has a parse error: " +
                                 std::to_string(static_cast<int>(code)) + " " + rapidjson::GetParseError_En(code));
    }

    const DefinitionReader reader(document, label);
    // Must come before the first lookup, because the reader searches the root's members. Building
    // the reader earlier is fine, as its constructor only stores references.
    if (!document.IsObject()) reader.Invalid("root");
    SfxProperties properties;
    reader.String("name", [&](const std::string& v) { properties.setName(v); });
    // Checked apart from the type so that absence gets its own message; a value present with the
    // wrong type is refused by the String call below.
    if (reader.Find("effect_id") == nullptr) {
        throw std::runtime_error("The SFX identified as " + label + " does not have a effect_id field.");
    }
    reader.String("effect_id", [&](const std::string& v) { properties.setEffectId(v); });
    reader.String("output_path", [&](const std::string& v) { properties.setOutputPath(v); });
    reader.Float("volume", [&](float v) { properties.setVolume(v); });
    reader.Float("pan", [&](float v) { properties.setPan(v); });
    reader.Whole<int>("repeats", [&](int v) { properties.setRepeats(v); });
    reader.Float("reverb", [&](float v) { properties.setReverb(v); });
    reader.Whole<uint16_t>("fade_out", [&](uint16_t v) { properties.setFadeOutMs(v); });
    reader.Whole<uint16_t>("fade_in", [&](uint16_t v) { properties.setFadeInMs(v); });
    return properties;
}

// The first bad file throws and ends the loop, by which time the files sorted before it have
// already been passed to AddSoundEffect.
void ChangeLog::CreateSoundEffectsFromConfig(const std::string& folder) {
    if (!fs::is_directory(folder)) {
        throw std::runtime_error("Could not read SFX directory. Directory does not exist: " + folder);
    }
    // Sorted by name, so which file gets which number does not depend on the
    // order the file system happens to list them in.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        // Subfolders are not entered, and the extension must match in case, so "a.JSON" is
        // skipped.
        if (entry.is_regular_file() && path.extension() == ".json" && path.filename() != kOutputPathsFile) {
            files.push_back(path);
        }
    }
    // Compares names by character code, not by number or alphabet: "sfx10.json" comes before
    // "sfx2.json", and "B.json" before "a.json".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });

    unsigned number = 0;
    for (const fs::path& file : files) {
        const std::string path = file.string();
        // The path doubles as the label, so an error message names the file at fault.
        const SfxProperties properties = LoadSfxPropertiesFromJson(path, path);
        // Ids start at "sfx.1" and follow the sorted position, so adding or removing a file
        // renumbers those after it.
        AddSoundEffect(std::make_unique<Sfx>(0, kit::format("sfx.%u", ++number), properties));
    }
}

}  // namespace CL
