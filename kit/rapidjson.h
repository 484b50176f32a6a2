#pragma once
// The project's one way to include RapidJSON: a failed assertion (a Get* of
// the wrong type, a missing member) throws instead of aborting the process.
#include <stdexcept>

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) \
    do { \
        if (!(x)) throw std::logic_error("JSON value has an unexpected type: " #x); \
    } while (false)
#endif
#define RAPIDJSON_HAS_STDSTRING 1
#ifndef RAPIDJSON_NOEXCEPT_ASSERT
#define RAPIDJSON_NOEXCEPT_ASSERT(x) ((void)0)
#endif

#pragma GCC system_header
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
