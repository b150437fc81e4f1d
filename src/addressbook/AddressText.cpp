/*
 * Converts text between UTF-8, Windows-1252, UTF-16 and quoted-printable, and offers comparisons
 * that fold ASCII letters only. The UTF-8 tests and the way to Windows-1252 step through NextUtf8,
 * while the conversions to UTF-8 use AppendUtf8. One constant table serves both directions of
 * Windows-1252. Nothing is kept between calls.
 */
#include "addressbook/AddressText.h"

namespace addressbook {

namespace {

// 0x80-0x9F of Windows-1252; 0 where the code page has no character there (those bytes
// stand for the C1 control of the same value, as Latin-1 has it).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// -1 marks a character that is no hexadecimal digit; both cases of letters are accepted.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The lead byte carries the length and the top bits, each further byte six bits: U+20AC becomes E2
// 82 AC. The value is not checked here, so callers must pass a valid code point.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// *pos must be below in.size(), as the first byte is read untested. On false neither *pos nor *cp
// has changed, so the caller must step on itself or it would loop forever.
bool NextUtf8(std::string_view in, std::size_t* pos, char32_t* cp) {
  const std::size_t i = *pos;
  const unsigned char b0 = static_cast<unsigned char>(in[i]);
  if (b0 < 0x80) {
    *cp = b0;
    *pos = i + 1;
    return true;
  }
  std::size_t len;
  char32_t value, min;
  // min is the smallest value that needs this length. C1 81 decodes to 0x41, which is below 0x80,
  // and is refused as overlong.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // Tested before the loop, which then may read len bytes without further checks.
  if (i + len > in.size()) return false;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = static_cast<unsigned char>(in[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *cp = value;
  *pos = i + len;
  return true;
}

bool IsValidUtf8(std::string_view in) {
  std::size_t pos = 0;
  char32_t cp;
  while (pos < in.size()) {
    if (!NextUtf8(in, &pos, &cp)) return false;
  }
  return true;
}

// ASCII counts for neither side, so empty or pure ASCII text is taken as UTF-8. A lone
// Windows-1252 0xFC between ASCII letters gives bad 1, good 0, hence false.
bool LooksLikeUtf8(std::string_view in) {
  std::size_t good = 0, bad = 0, pos = 0;
  char32_t cp;
  while (pos < in.size()) {
    if (static_cast<unsigned char>(in[pos]) < 0x80) {
      ++pos;
    } else if (NextUtf8(in, &pos, &cp)) {
      ++good;
    } else {
      ++bad;
      // One byte only, so that a good sequence right after the broken byte is still found.
      ++pos;
    }
  }
  return bad == 0 || bad <= good;
}

bool HasMultiByteUtf8(std::string_view in) {
  std::size_t pos = 0;
  char32_t cp;
  while (pos < in.size()) {
    if (static_cast<unsigned char>(in[pos]) < 0x80) {
      ++pos;
    } else if (NextUtf8(in, &pos, &cp)) {
      return true;
    } else {
      // Broken bytes are passed over here; they do not decide the answer.
      ++pos;
    }
  }
  return false;
}

// Cannot fail, since every byte has a character: 0x80 becomes U+20AC, 0xE4 becomes U+00E4, and
// 0x81, a 0 in the table, becomes U+0081.
std::string Cp1252ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  for (char c : in) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (b < 0xA0 && kCp1252High[b - 0x80] != 0) {
      AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t pos = 0;
  char32_t cp;
  while (pos < in.size()) {
    if (!NextUtf8(in, &pos, &cp)) {
      // Each broken byte gives its own '?', so a damaged sequence may leave several.
      out.push_back('?');
      ++pos;
      continue;
    }
    // In these ranges the code point and the Windows-1252 byte are the same number.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      // The slot number gives the byte: U+2013 stands in slot 22, hence 0x96.
      if (kCp1252High[k] != 0 && kCp1252High[k] == cp) mapped = static_cast<char>(0x80 + k);
    }
    out.push_back(mapped);
  }
  return out;
}

bool Utf16ToUtf8(std::string_view in, bool bigEndian, std::string* out) {
  // An odd length leaves *out as it was; a surrogate error found later leaves the text converted
  // so far in it.
  if (in.size() % 2 != 0) return false;
  out->clear();
  out->reserve(in.size() / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const unsigned char a = static_cast<unsigned char>(in[i]);
    const unsigned char b = static_cast<unsigned char>(in[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i < in.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= in.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step
      // of i then passes over the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
    AppendUtf8(*out, u);
  }
  return true;
}

// Yields raw bytes in the file's own character set: "=E4" is the one byte 0xE4. On false *out
// holds what was decoded before the bad '='.
bool DecodeQuotedPrintable(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out->push_back(in[i]);
      continue;
    }
    // Past the end counts as no digit, so "=4" at the end of the text fails instead of reading on.
    const int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
    const int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// Bytes beyond ASCII must match exactly, so upper and lower case umlauts differ.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Bytes from 0x80 up stay as they are, which keeps UTF-8 sequences whole.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The result points into the caller's text and must not outlive it. Line ends are not trimmed.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace addressbook
