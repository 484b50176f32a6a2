/*
 * Holds the table of event codes and names and the sets of paired and non-paired codes, and
 * derives the name lists and the inverse map from them. The exported globals are copies of the
 * function-local tables, and the functions read those tables directly, so they also work before
 * the globals exist.
 */
#include "core/Sources/changelog/codes.h"

namespace codes {
namespace {
// Reached through function-local statics so that no initialiser depends on
// the order in which the library's globals are built.
const std::map<unsigned char, std::string>& NameTable() {
    static const std::map<unsigned char, std::string> table{
        {'@', "Vamp"},     {'A', "Repeat"},    {'B', "Cut"},       {'C', "Transpose"}, {'D', "TempoScale"},
        {'E', "Marker"},   {'F', "Tempo"},     {'G', "BarsBeats"}, {'H', "Key"},       {'I', "PageNum"},
        {'J', "Meter"},    {'K', "CustomBar"}, {'L', "Click"},     {'M', "Skip"},      {'N', "Caesura"},
        {'O', "inPoint"},  {'P', "outPoint"},  {'Q', "Sfx"},       {'R', "Ambient Sfx"}, {'S', "OSC"},
    };
    return table;
}

const std::set<unsigned char>& PairedCodes() {
    static const std::set<unsigned char> codes{'@', 'A', 'B', 'C', 'D', 'L', 'M', 'R'};
    return codes;
}

const std::set<unsigned char>& NonpairedCodes() {
    static const std::set<unsigned char> codes{'E', 'N', 'Q', 'S'};
    return codes;
}

std::vector<std::string> NamesOf(const std::set<unsigned char>& codes) {
    std::vector<std::string> names;
    names.reserve(codes.size());
    // Every code in the two sets needs an entry in NameTable, because at() throws
    // std::out_of_range for one without a name.
    for (unsigned char code : codes) names.push_back(NameTable().at(code));
    return names;
}
}  // namespace

const std::map<unsigned char, std::string> editNameByZarnEventCode = NameTable();
const std::map<std::string, unsigned char> zarnEventCodeByEditName = create_event_code_by_edit_name();
const std::set<unsigned char> paired_event_codes = PairedCodes();
const std::set<unsigned char> nonpaired_event_codes = NonpairedCodes();
// Cut, Skip and Caesura in the name table.
const std::set<unsigned char> eventCodesWithoutEditValue{'B', 'M', 'N'};

std::map<std::string, unsigned char> create_event_code_by_edit_name() {
    std::map<std::string, unsigned char> byName;
    // Names must stay unique: if two codes shared one, the higher code would replace the lower in
    // the inverse.
    for (const auto& [code, name] : NameTable()) byName[name] = code;
    return byName;
}

std::vector<std::string> GetPairedEditCodeNames() { return NamesOf(PairedCodes()); }
std::vector<std::string> GetNonpairedEditCodeNames() { return NamesOf(NonpairedCodes()); }

std::vector<std::string> GetAllEditCodeNames() {
    std::vector<std::string> names = GetPairedEditCodeNames();
    for (auto& name : GetNonpairedEditCodeNames()) names.push_back(std::move(name));
    return names;
}

// Narrows the full inverse to the paired and non-paired kinds, so "Vamp" is found but "Tempo" and
// "Meter" are not.
std::map<std::string, unsigned char> GetChangeLogEventCodesByEditName() {
    const auto byName = create_event_code_by_edit_name();
    std::map<std::string, unsigned char> result;
    for (const auto& name : GetAllEditCodeNames()) result[name] = byName.at(name);
    return result;
}

const std::string& EditName(unsigned char code) {
    // Gives an unknown code something lasting to refer to, since the function returns a reference.
    static const std::string none;
    const auto& table = NameTable();
    const auto found = table.find(code);
    return found == table.end() ? none : found->second;
}

}  // namespace codes
