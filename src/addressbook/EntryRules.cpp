/*
 * Turns the raw number and name of a contact into the text a directory entry holds. A number is
 * first stripped to its digits, then rewritten for the own country, and last checked for length;
 * the first failure ends the work with its reason and an empty number. A name is cleaned as UTF-8
 * before it is converted and cut. The functions keep no state between calls.
 */
#include "addressbook/EntryRules.h"

#include "addressbook/AddressText.h"

namespace addressbook {

NumberResult NormalizeNumber(std::string_view raw, unsigned ownCountry) {
  NumberResult r;
  raw = TrimBlanks(raw);
  std::string digits;
  bool plus = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '+' && digits.empty() && !plus) {
      // A plus counts once and before the first digit; anywhere else it falls through to
      // NotDialable.
      plus = true;
    } else if (c == '(' && i + 2 < raw.size() && raw[i + 1] == '0' && raw[i + 2] == ')' &&
               (plus || digits.compare(0, 2, "00") == 0) && !digits.empty()) {
      i += 2;  // "+49 (0)451": the trunk zero in parentheses is not dialled from abroad
    } else if (c == ' ' || c == '\t' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')') {
      continue;
    } else if (c == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xA0') {
      ++i;  // a no-break space
    } else {
      r.reason = SkipReason::NotDialable;
      return r;
    }
  }
  std::string international;
  bool isInternational = false;
  if (plus) {
    international = digits;
    isInternational = true;
  } else if (digits.compare(0, 2, "00") == 0) {
    international = digits.substr(2);
    isInternational = true;
  }
  if (isInternational) {
    const std::string own = std::to_string(ownCountry);
    // With own country 49, "+49 (0)451 123" has become "49451123" here and ends as "0451123",
    // while "0043 1 234" stays "00431234". A bare "+49" leaves no digits and is refused below.
    if (ownCountry != 0 && international.compare(0, own.size(), own) == 0) {
      std::string rest = international.substr(own.size());
      if (!rest.empty() && rest[0] == '0') rest.erase(0, 1);  // "+49 0451": the zero written twice
      digits = rest.empty() ? std::string() : "0" + rest;
    } else {
      digits = international.empty() ? std::string() : "00" + international;
    }
  }
  if (digits.empty()) {
    r.reason = SkipReason::NotDialable;
    return r;
  }
  // The length is taken after the rewriting, so an added "00" counts towards the 21.
  if (digits.size() > kMaxEntryNumber) {
    r.reason = SkipReason::TooLong;
    return r;
  }
  r.number = digits;
  return r;
}

namespace {

// Control characters (C0, DEL, C1) and '|' never reach the directory; runs of blanks are one.
std::string CleanText(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  char32_t cp;
  while (pos < utf8.size()) {
    if (!NextUtf8(utf8, &pos, &cp)) {
      // A byte that does not decode is stepped over and shown as '?', so the loop goes on behind
      // it.
      ++pos;
      cp = '?';
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xA0) cp = ' ';
    if (cp == '|') cp = '/';
    if (cp == ' ' && (out.empty() || out.back() == ' ')) continue;
    AppendUtf8(out, cp);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string EntryName(const Contact& c) {
  const std::string family = CleanText(c.family);
  const std::string given = CleanText(c.given);
  std::string name;
  if (!family.empty() && !given.empty()) {
    name = family + ", " + given;
  } else if (!family.empty() || !given.empty()) {
    name = family.empty() ? given : family;
  } else {
    name = CleanText(c.formatted);
    if (name.empty()) name = CleanText(c.org);
  }
  // Converting before the cut makes the limit count single-byte characters; cutting the UTF-8 text
  // could split one. The cut can leave a blank at the end, hence the second trimming.
  std::string out = Utf8ToCp1252(name);
  if (out.size() > kMaxEntryName) out.resize(kMaxEntryName);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Names beginning with "<Anruf" are the program's own entries, which Klingo.dat never
  // keeps: an imported one gets the look-alike single angle quote so that it is stored.
  if (out.compare(0, 6, "<Anruf") == 0) out[0] = '\x8B';
  return out;
}

unsigned ParseCountryCode(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  // "+49" gives 49, but "049" and "1234" give 0. Three digits at most keep the sum below 1000.
  if (text.empty() || text.size() > 3 || text[0] == '0') return 0;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v;
}

}  // namespace addressbook
