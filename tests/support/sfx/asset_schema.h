#pragma once

// The asset registry schema the engine ships, as tests and the fuzz target
// write it: the three top-level members, and five texts per asset.
namespace zarn::test {

inline constexpr const char* kAssetSchema = R"({
  "type": "object",
  "required": ["filetype", "version", "assets"],
  "properties": {
    "filetype": {"type": "string"},
    "version": {"type": "string"},
    "assets": {
      "type": "array",
      "items": {
        "type": "object",
        "required": ["type", "id", "group", "name", "filename"],
        "properties": {
          "type": {"type": "string"}, "id": {"type": "string"}, "group": {"type": "string"},
          "name": {"type": "string"}, "filename": {"type": "string"}
        }
      }
    }
  }
})";

}  // namespace zarn::test
