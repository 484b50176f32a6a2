// The asset registry read from asset files, schemas and asset folders that
// the tests write.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/rapidjson.h"
#include "sfx/Sources/cross_platform/asset_manager.h"
#include "tests/support/sfx/asset_schema.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::AssetManager;
using zarn::BadFileException;
using zarn::test::TempDir;

constexpr const char* kSchema = zarn::test::kAssetSchema;

struct AssetEntry {
    std::string id;
    std::string filename;
    std::string name = "Name";
};

std::string Quoted(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

std::string AssetJson(const std::vector<AssetEntry>& entries, const std::string& version = "1.0",
                      const std::string& fileType = "zarn_assets") {
    std::string json = "{\"filetype\": " + Quoted(fileType) + ", \"version\": " + Quoted(version) + ", \"assets\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != 0) json += ", ";
        json += "{\"type\": \"sound\", \"id\": " + Quoted(entries[i].id) + ", \"group\": \"g\", \"name\": " +
                Quoted(entries[i].name) + ", \"filename\": " + Quoted(entries[i].filename) + "}";
    }
    return json + "]}";
}

// An asset folder with files, an asset file and the schema, side by side.
class AssetFixture : public ::testing::Test {
protected:
    std::string Folder() const { return (dir_.path() / "assets").string(); }
    std::string WriteAsset(const std::string& name, const std::string& bytes) const {
        return dir_.write("assets/" + name, bytes);
    }
    AssetManager Load(const std::string& assetJson, const std::string& schema = kSchema) const {
        std::filesystem::create_directories(Folder());
        return AssetManager(dir_.write("assets.json", assetJson), dir_.write("schema.json", schema), Folder());
    }
    // The constructor's failure text, or "" when it loads.
    std::string LoadError(const std::string& assetJson, const std::string& schema = kSchema) const {
        try {
            Load(assetJson, schema);
            return "";
        } catch (const BadFileException& error) {
            return error.what();
        }
    }

    TempDir dir_;
};

TEST_F(AssetFixture, LoadsEveryListedFileWhole) {
    const std::string binary("\x00\x01\xff\n\r\x1a", 6);
    WriteAsset("click.wav", "RIFF....");
    WriteAsset("sub/deep/tone.bin", binary);
    const AssetManager manager = Load(AssetJson({{"click", "click.wav", "Click"}, {"tone", "sub/deep/tone.bin"}}));

    const zarn::Asset& click = manager.GetAsset("click");
    EXPECT_EQ(click.Descriptor().Type(), "sound");
    EXPECT_EQ(click.Descriptor().Id(), "click");
    EXPECT_EQ(click.Descriptor().Group(), "g");
    EXPECT_EQ(click.Descriptor().Name(), "Click");
    EXPECT_EQ(click.Descriptor().SourceFilename(), "click.wav");
    EXPECT_EQ(std::string(click.Data().begin(), click.Data().end()), "RIFF....");
    const zarn::Asset& tone = manager.GetAsset("tone");
    EXPECT_EQ(std::string(tone.Data().begin(), tone.Data().end()), binary);
    EXPECT_EQ(&manager.GetAsset("tone"), &tone) << "lookups hand out the stored asset";

    try {
        manager.GetAsset("Click");
        FAIL() << "an unknown id must throw";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Asset not found: Click");
    }
}

TEST_F(AssetFixture, FirstAssetOfAnIdStays) {
    WriteAsset("one.bin", "first");
    WriteAsset("two.bin", "second");
    const AssetManager manager = Load(AssetJson({{"same", "one.bin", "First"}, {"same", "two.bin", "Second"}}));
    const zarn::Asset& kept = manager.GetAsset("same");
    EXPECT_EQ(kept.Descriptor().Name(), "First");
    EXPECT_EQ(std::string(kept.Data().begin(), kept.Data().end()), "first");
}

// Versions up to 1.0 load; anything newer, or anything that does not read
// as two numbers, leaves the registry empty without an error. The numbers
// are compared whole: 256.0 and 1.256 must not wrap into the readable range.
TEST_F(AssetFixture, VersionDecidesWhetherAnythingLoads) {
    struct Case {
        const char* version;
        bool loads;
    };
    const Case cases[] = {{"0.9", true},  {"1.0", true},  {"0.0", true},   {"1.0.7", true},  {"1.1", false},
                          {"2.0", false}, {"256.0", false}, {"1.256", false}, {"257.0", false}, {"x.y", false},
                          {"1", false},   {"", false},    {"-1.0", false}, {"99999999999.0", false}};
    WriteAsset("a.bin", "bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const AssetManager manager = Load(AssetJson({{"a", "a.bin"}}, c.version));
        if (c.loads) {
            EXPECT_EQ(manager.GetAsset("a").Data().size(), 5u);
        } else {
            EXPECT_THROW(manager.GetAsset("a"), std::out_of_range);
        }
    }
}

TEST_F(AssetFixture, NewerVersionReadsNoAssetFile) {
    const AssetManager manager = Load(AssetJson({{"a", "never-written.bin"}}, "1.1"));
    EXPECT_THROW(manager.GetAsset("a"), std::out_of_range);
}

TEST_F(AssetFixture, FileTypeMustMatchExactly) {
    for (const char* fileType : {"zarn_assets ", " zarn_assets", "ZARN_ASSETS", "zarn_asset", ""}) {
        SCOPED_TRACE(fileType);
        EXPECT_EQ(LoadError(AssetJson({}, "1.0", fileType)), "Wrong File Type String");
    }
    // A schema that asks for nothing lets a file without a text file type through to the check.
    for (const char* json : {R"({"version": "1.0", "assets": []})", R"({"filetype": 7})", "[]"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(LoadError(json, "{}"), "Wrong File Type String");
    }
}

TEST_F(AssetFixture, MissingAssetFileFailsTheWholeLoad) {
    WriteAsset("there.bin", "x");
    std::filesystem::create_directories(std::filesystem::path(Folder()) / "folder.bin");
    const std::string folder = (std::filesystem::path(Folder())).string();
    EXPECT_EQ(LoadError(AssetJson({{"there", "there.bin"}, {"gone", "gone.bin"}})),
              "Unable to read file " + folder + "/gone.bin");
    EXPECT_EQ(LoadError(AssetJson({{"dir", "folder.bin"}})), "Unable to read file " + folder + "/folder.bin");
}

TEST_F(AssetFixture, MissingAssetOrSchemaFileIsReported) {
    const std::string missing = dir_.file("nothing.json");
    const std::string schema = dir_.write("schema.json", kSchema);
    const std::string assets = dir_.write("assets.json", AssetJson({}));
    try {
        AssetManager(missing, schema, Folder());
        FAIL();
    } catch (const BadFileException& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to read file " + missing);
    }
    try {
        AssetManager(assets, missing, Folder());
        FAIL();
    } catch (const BadFileException& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to read file " + missing);
    }
}

// Names from the file stay inside the asset folder: a real file at each
// escaped location proves it is never read.
TEST_F(AssetFixture, FileNamesThatLeaveTheFolderAreRefused) {
    const std::string outside = dir_.write("outside.bin", "secret");
    WriteAsset("sub/inner.bin", "inner");
    for (const std::string& name : {outside, std::string("../outside.bin"), std::string("sub/../../outside.bin"),
                                    std::string("sub\\inner.bin"), std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadError(AssetJson({{"a", name}})), "Invalid asset file name: " + name);
    }
}

TEST_F(AssetFixture, SchemaFailureNamesWhereAndWhy) {
    struct Case {
        const char* name;
        std::string json;
        std::string lines;
    };
    const Case cases[] = {
        {"asset without a name",
         R"({"filetype": "zarn_assets", "version": "1.0", "assets": [{"type": "t", "id": "i", "group": "g", "filename": "f"}]})",
         "Invalid schema: #/properties/assets/items\nInvalid keyword: required\nInvalid document: #/assets/0\n"},
        {"no version", R"({"filetype": "zarn_assets", "assets": []})",
         "Invalid schema: #\nInvalid keyword: required\nInvalid document: #\n"},
        {"numeric id",
         AssetJson({{"x", "f"}, {"y", "g"}}).replace(AssetJson({{"x", "f"}, {"y", "g"}}).find("\"y\""), 3, "5"),
         "Invalid schema: #/properties/assets/items/properties/id\nInvalid keyword: type\nInvalid document: "
         "#/assets/1/id\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadError(c.json), "Asset Manager Failed Validation: " + c.lines);
    }
}

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Malformed or absurdly nested files fail cleanly and quickly: no stack
// exhaustion, no validation time growing with the square of the depth.
TEST_F(AssetFixture, UnreadableJsonIsRefused) {
    const std::string prefix = R"({"filetype": "zarn_assets", "version": "1.0", "assets": [], "extra": )";
    EXPECT_EQ(LoadError("{\"filetype\": "), "Asset Manager Failed Validation");
    EXPECT_EQ(LoadError(std::string(200000, '[')), "Asset Manager Failed Validation");
    EXPECT_EQ(LoadError(Nested(200000)), "Asset Manager Failed Validation");
    EXPECT_EQ(LoadError(prefix + Nested(200000) + "}"), "Asset Manager Failed Validation");
    EXPECT_EQ(LoadError(prefix + Nested(63) + "}"), "") << "moderate nesting still loads";
    for (const char* schema : {"{\"type\": ", "[]", "\"text\""}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(LoadError(AssetJson({}), schema), "Asset Manager Schema Document is not Valid");
    }
}

}  // namespace
