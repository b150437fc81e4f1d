/*
 * Looks up texts through one replaceable function pointer. SetLangTextProvider puts NoText in
 * place of null, so both lookups can call the pointer without a check.
 */
#include "util/LangText.h"

namespace {
std::string NoText(unsigned) { return std::string(); }
LangTextProvider g_provider = NoText;
}  // namespace

LangTextProvider SetLangTextProvider(LangTextProvider provider) {
  LangTextProvider old = g_provider;
  g_provider = provider ? provider : NoText;
  return old;
}

std::string LangText(unsigned id) { return g_provider(id); }

std::string LangTexts(unsigned first, unsigned last) {
  std::string all;
  for (unsigned id = first; id <= last; ++id) all += g_provider(id);
  return all;
}
