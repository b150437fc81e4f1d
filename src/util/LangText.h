// Texts of the language library, fetched by number. The shell reads them from the loaded
// library (LoadString); tests install a table of their own.
#pragma once

#include <string>

using LangTextProvider = std::string (*)(unsigned id);

// Installs the provider; null restores the default (every text empty). Returns the old one.
LangTextProvider SetLangTextProvider(LangTextProvider provider);

// The text with this id; a missing id gives an empty text.
std::string LangText(unsigned id);

// Longer messages are joined from consecutive numbers: first..last, both included.
std::string LangTexts(unsigned first, unsigned last);
