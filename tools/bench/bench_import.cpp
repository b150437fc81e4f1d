// Figures for the address-book import: 10 000 contacts (vCard 3.0 and CSV, two numbers each
// for a part of them) into a directory of 10 000 entries; reading the file, the preview, the
// apply with its one index build, and writing Klingo.dat afterwards. Each figure is the
// median of several runs; every run applies to a fresh copy of the directory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/Contact.h"
#include "addressbook/ImportPlan.h"
#include "config/MonitorConfig.h"
#include "monitor/CallerDirectory.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kContacts = 10000;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

double Median(const std::function<void()>& fn) {
  std::vector<double> t;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

std::string Number(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0%d%07d", 30 + i % 60, 1000000 + i);
  return buf;
}

// The directory: every tenth entry a '*' pattern, the rest exact numbers 0..kEntries-1.
void FillDirectory(CallerDirectory& dir) {
  for (int i = 0; i < kEntries; ++i) {
    AnruferNamen e{};
    std::string pattern = Number(i);
    if (i % 10 == 0) pattern = pattern.substr(0, 6) + "*";
    std::snprintf(e.RufNrMuster, sizeof e.RufNrMuster, "%s", pattern.c_str());
    std::snprintf(e.Name, sizeof e.Name, "M\xFCller, Eintrag %d", i);
    e.ZusatzDienst = -1;
    dir.Add(e);
  }
}

// Contacts: one in five has a number the directory holds (one in ten behind a '*' pattern,
// one in twenty the exact entry under the same name, one in twenty under another name);
// every third has a second number; the numbers are written the way phones write them.
void Contacts(std::string* vcf, std::string* csv) {
  vcf->clear();
  *csv = "First Name,Last Name,Display Name,Work Phone,Mobile Number\r\n";
  for (int i = 0; i < kContacts; ++i) {
    const bool known = i % 5 == 0;
    const int n = known ? i : kEntries + i;
    const std::string number = Number(n);
    const std::string intl = "+49 " + number.substr(1, 2) + " " + number.substr(3);
    const bool sameName = i % 20 == 5;
    const std::string family = sameName ? "M\xC3\xBCller" : "Schmidt";
    const std::string given = sameName ? "Eintrag " + std::to_string(n) : "Kontakt " + std::to_string(i);
    const std::string mobile = i % 3 == 0 ? "0171 " + std::to_string(5000000 + i) : "";
    *vcf += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";" + given + ";;;\r\nFN:" + given + " " + family +
            "\r\nTEL;TYPE=WORK,VOICE:" + intl + "\r\n";
    if (!mobile.empty()) *vcf += "TEL;TYPE=CELL:" + mobile + "\r\n";
    *vcf += "END:VCARD\r\n";
    *csv += given + "," + family + "," + given + " " + family + "," + intl + "," + mobile + "\r\n";
  }
}

void Figures(const char* label, const std::string& data, const CallerDirectory& base) {
  using namespace addressbook;
  AddressBook book;
  const double read = Median([&] { book = ParseAddressBook(data); });
  ImportPreview preview;
  const double prev = Median([&] { preview = PreviewImport(base, book, 49); });
  std::vector<MonitorConfig*> configs;
  for (int i = 0; i < kRuns; ++i) {
    configs.push_back(new MonitorConfig);
    configs.back()->Directory = base;
    configs.back()->Directory.BuildIndex();
  }
  int run = 0;
  ApplyResult result;
  const double apply = Median([&] {
    CallerDirectory& dir = configs[run++]->Directory;
    // The command makes the plan again against the directory as it is, then applies it.
    result = ApplyImport(dir, PreviewImport(dir, book, 49), false);
  });
  std::string text;
  const double save = Median([&] { text = configs[0]->WriteText(); });
  std::printf("%-22s %6zu contacts (%.1f MB): read %6.1f ms, preview %6.1f ms, apply %6.1f ms, "
              "Klingo.dat text %6.1f ms; together %6.1f ms\n",
              label, book.contacts.size(), data.size() / 1e6, read * 1e3, prev * 1e3, apply * 1e3, save * 1e3,
              (read + prev + apply + save) * 1e3);
  std::printf("%-22s preview: %u new, %u same, %u other name, %u skipped, %u behind a pattern; "
              "applied: %u added -> %u entries\n",
              "", preview.added, preview.same, preview.otherName, preview.skipped, preview.underPattern,
              result.added, configs[0]->Directory.GetCount());
  for (MonitorConfig* c : configs) delete c;
}

}  // namespace

int main() {
  CallerDirectory base;
  FillDirectory(base);
  base.BuildIndex();
  std::string vcf, csv;
  Contacts(&vcf, &csv);
  std::printf("import of %d contacts into a directory of %d entries (median of %d runs)\n", kContacts, kEntries, kRuns);
  Figures("vCard 3.0", vcf, base);
  Figures("CSV (mail program)", csv, base);
  return 0;
}
