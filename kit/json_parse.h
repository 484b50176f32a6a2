#pragma once
// The project's one way to parse a JSON text into a document.
#include <string_view>

#include "kit/rapidjson.h"
#include "kit_export.h"

namespace kit {

// Parses iteratively, so a deeply nested text cannot exhaust the call stack,
// with every number correctly rounded (a double our writer wrote, ±FLT_MAX
// included, reads back exactly) without RapidJSON's full-precision strtod,
// which reads out of bounds on long mantissas with small exponents. Integers
// keep RapidJSON's types by range; a number beyond a double's range is
// kParseErrorNumberTooBig at the number's offset, one below it reads as zero.
// On error the document is left as it was.
KIT_API rapidjson::ParseResult ParseJson(std::string_view text, rapidjson::Document& document);

}  // namespace kit
