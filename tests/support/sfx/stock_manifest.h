#pragma once
// Stock sound-effect data built in code: a "manifest.json" and its effect
// files under <temporary folder>/zarn_data/sfx, with the sound-effect data
// base path pointed at that folder while the scope lives. Header only: it
// needs Qt (zarn_paths), which the Qt-free helper library must not.
//
//   zarn::test::StockManifest manifest;
//   manifest.Sfx("door", "Door", "sub\\door.sfx").Ambient("rain", "Rain", "rain.sfx", /*withFile=*/false);
//   zarn::test::SfxDataScope data(manifest);   // writes, then SfxManifest() reads it
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kit/rapidjson.h"
#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

struct StockEntry {
    std::string id;
    std::string name;
    std::string path;     // as written into the manifest; either slash
    bool withFile = true; // write the effect file (a few bytes, not audio)
};

class StockManifest {
public:
    StockManifest& Sfx(std::string id, std::string name, std::string path, bool withFile = true) {
        sfx_.push_back({std::move(id), std::move(name), std::move(path), withFile});
        return *this;
    }
    StockManifest& Ambient(std::string id, std::string name, std::string path, bool withFile = true) {
        ambient_.push_back({std::move(id), std::move(name), std::move(path), withFile});
        return *this;
    }
    // A metadata member as raw JSON ("\"1.1\"", "3", "-1"); std::nullopt leaves it out.
    // By default: "version" "1.1", "count" and "ambientCount" the number of entries.
    StockManifest& Metadata(const std::string& key, std::optional<std::string> json) {
        overrides_.emplace_back(key, std::move(json));
        return *this;
    }
    StockManifest& Version(const std::string& text) { return Metadata("version", "\"" + text + "\""); }
    StockManifest& WithoutMetadata() {
        metadata_ = false;
        return *this;
    }
    StockManifest& WithoutSfxList() {
        sfxList_ = false;
        return *this;
    }
    StockManifest& WithoutAmbientList() {
        ambientList_ = false;
        return *this;
    }

    std::string Json() const {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        if (metadata_) {
            writer.Key("metadata");
            writer.StartObject();
            for (const auto& [key, json] : MetadataMembers_()) {
                if (!json) continue;
                writer.Key(key.c_str());
                writer.RawValue(json->c_str(), json->size(), rapidjson::kObjectType);
            }
            writer.EndObject();
        }
        if (sfxList_) WriteList_(writer, "sfx", sfx_);
        if (ambientList_) WriteList_(writer, "ambient", ambient_);
        writer.EndObject();
        return buffer.GetString();
    }

    // Writes manifest.json and the effect files that have withFile into
    // <base>/zarn_data/sfx; returns that folder.
    std::filesystem::path WriteTo(const std::filesystem::path& base) const {
        const std::filesystem::path folder = base / "zarn_data" / "sfx";
        std::filesystem::create_directories(folder);
        WriteFile_(folder / "manifest.json", Json());
        for (const auto* list : {&sfx_, &ambient_}) {
            for (const StockEntry& entry : *list) {
                if (!entry.withFile) continue;
                std::string relative = entry.path;
                std::replace(relative.begin(), relative.end(), '\\', '/');
                const std::filesystem::path file = folder / relative;
                std::filesystem::create_directories(file.parent_path());
                WriteFile_(file, "effect " + entry.id);
            }
        }
        return folder;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> MetadataMembers_() const {
        std::vector<std::pair<std::string, std::optional<std::string>>> members{
            {"count", std::to_string(sfx_.size())},
            {"ambientCount", std::to_string(ambient_.size())},
            {"version", "\"1.1\""}};
        for (const auto& [key, json] : overrides_) {
            const auto found =
                std::find_if(members.begin(), members.end(), [&key = key](const auto& member) { return member.first == key; });
            if (found == members.end()) {
                members.emplace_back(key, json);
            } else {
                found->second = json;
            }
        }
        return members;
    }

    static void WriteList_(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* key,
                           const std::vector<StockEntry>& entries) {
        writer.Key(key);
        writer.StartArray();
        for (const StockEntry& entry : entries) {
            writer.StartObject();
            writer.Key("id");
            writer.String(entry.id.c_str(), static_cast<rapidjson::SizeType>(entry.id.size()));
            writer.Key("name");
            writer.String(entry.name.c_str(), static_cast<rapidjson::SizeType>(entry.name.size()));
            writer.Key("path");
            writer.String(entry.path.c_str(), static_cast<rapidjson::SizeType>(entry.path.size()));
            writer.EndObject();
        }
        writer.EndArray();
    }

    static void WriteFile_(const std::filesystem::path& file, const std::string& contents) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << contents;
        if (!out.flush()) throw std::runtime_error("cannot write test file " + file.string());
    }

    std::vector<StockEntry> sfx_;
    std::vector<StockEntry> ambient_;
    std::vector<std::pair<std::string, std::optional<std::string>>> overrides_;
    bool metadata_ = true;
    bool sfxList_ = true;
    bool ambientList_ = true;
};

// A temporary sound-effect data folder, made the base path for the scope's
// life; the real locations come back afterwards.
class SfxDataScope {
public:
    SfxDataScope() { zarn::paths::SetBasePathsForTesting(QString(), QString::fromStdString(folder_.path().string())); }
    explicit SfxDataScope(const StockManifest& manifest) : SfxDataScope() { manifest.WriteTo(base()); }
    ~SfxDataScope() { zarn::paths::SetBasePathsForTesting(QString(), QString()); }
    SfxDataScope(const SfxDataScope&) = delete;
    SfxDataScope& operator=(const SfxDataScope&) = delete;

    const std::filesystem::path& base() const { return folder_.path(); }
    // <base>/zarn_data/sfx
    std::filesystem::path effectFolder() const { return base() / "zarn_data" / "sfx"; }

private:
    TempDir folder_;
};

}  // namespace zarn::test
