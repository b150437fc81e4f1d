// Character sets of address-book files: UTF-8, Windows-1252 (a superset of Latin-1 for every
// printable character), UTF-16 with a byte-order mark, and quoted-printable. Contacts are
// kept in UTF-8 while they are read; the directory holds Windows-1252, the program's code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace addressbook {

void AppendUtf8(std::string& out, char32_t cp);
// The next character of valid UTF-8 at in[*pos] (advancing *pos); false on a broken
// sequence (truncated, overlong, a surrogate, beyond U+10FFFF).
bool NextUtf8(std::string_view in, std::size_t* pos, char32_t* cp);
bool IsValidUtf8(std::string_view in);
// Whether a file without a byte-order mark is more likely UTF-8 than a Windows code page:
// it holds no broken sequences, or no more broken ones than well-formed ones (a
// broken sequence in a UTF-8 file then spoils only the entry it stands in).
bool LooksLikeUtf8(std::string_view in);
// At least one well-formed multi-byte UTF-8 sequence.
bool HasMultiByteUtf8(std::string_view in);
std::string Cp1252ToUtf8(std::string_view in);
// Valid UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
std::string Utf8ToCp1252(std::string_view in);
// Windows-1252 to UTF-8 (the export of the directory's names).
inline std::string DirectoryTextToUtf8(std::string_view in) { return Cp1252ToUtf8(in); }
// UTF-16 (little or big endian, after its byte-order mark) to UTF-8; false on a lone
// surrogate or an odd length.
bool Utf16ToUtf8(std::string_view in, bool bigEndian, std::string* out);
// Quoted-printable (soft line breaks already joined); false when a '=' is not followed by
// two hexadecimal digits.
bool DecodeQuotedPrintable(std::string_view in, std::string* out);

// ASCII case-insensitive comparisons.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string LowerAscii(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace addressbook
