#pragma once
// Texts from a file made fit for names and markers: no "@" (which would act
// as a token or directive), blanks trimmed, cut to a byte budget at a UTF-8
// character boundary.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zarn::packaging {

// Texts of MIDI files carry no character set; many programs write Latin-1
// (Windows) names. Valid UTF-8 stays; anything else is read as Latin-1, its
// C1 control bytes dropped.
std::string AsUtf8(const std::string& text);
std::string WithoutAt(const std::string& text);
// Leading and trailing blanks, tabs and line breaks removed.
std::string TrimBlanks(const std::string& text);
// At most `maxBytes` bytes, never ending inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);
// "0x4C".
std::string HexByte(uint8_t value);
// ASCII letters in lower case; other bytes as they are.
std::string AsciiLower(std::string text);
// As UTF-8, trimmed, without "@", cut and trimmed again.
std::string CleanName(const std::string& text, size_t maxBytes);

}  // namespace zarn::packaging
