#pragma once
// Event codes and their edit names: the word by which users, lists and text
// forms name a kind of event. Built once when the library loads, never changed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace codes {

// Code -> edit name, 20 entries; the fermata ('M') is named "Skip".
ZARN_CORE_API extern const std::map<unsigned char, std::string> editNameByZarnEventCode;
// Edit name -> code, the inverse.
ZARN_CORE_API extern const std::map<std::string, unsigned char> zarnEventCodeByEditName;
// The change-log kinds with a start and an end tick.
ZARN_CORE_API extern const std::set<unsigned char> paired_event_codes;
// The change-log kinds on one tick.
ZARN_CORE_API extern const std::set<unsigned char> nonpaired_event_codes;
// The change-log kinds that are edited without a value.
ZARN_CORE_API extern const std::set<unsigned char> eventCodesWithoutEditValue;

ZARN_CORE_API std::map<std::string, unsigned char> create_event_code_by_edit_name();

// The names of the paired codes, then of the non-paired codes, each in code order.
ZARN_CORE_API std::vector<std::string> GetPairedEditCodeNames();
ZARN_CORE_API std::vector<std::string> GetNonpairedEditCodeNames();
ZARN_CORE_API std::vector<std::string> GetAllEditCodeNames();
// The 12 change-log edit names -> their codes.
ZARN_CORE_API std::map<std::string, unsigned char> GetChangeLogEventCodesByEditName();

// The edit name of a code, empty for an unknown code. Safe to call from any
// static initialiser: it does not depend on the globals above being built.
ZARN_CORE_API const std::string& EditName(unsigned char code);

}  // namespace codes
