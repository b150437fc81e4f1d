/*
 * Drives CAPIAccess, and the CAPIFunctions binding beneath it, against a scripted driver instead
 * of an installed ISDN library. A typical test sets the driver's result codes first, because the
 * constructor already loads the library, checks it and registers, and the destructor releases. The
 * test then compares what the driver received, which message boxes were recorded and what went
 * into the trace file. The recorded boxes are static and add up within a test, so counts cover the
 * steps since the last clear. Expected German texts are spelled as cp1252 bytes.
 */
#include "capi/CAPIAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "capi/TraceLog.h"
#include "unit/link/ScriptedCapi.h"
#include "util/UserMessage.h"

namespace {

// Members of the fixture outlive the locals of a test body, so the driver still exists when an
// access created there releases its registration. The boxes are read through the static list,
// which is why no test mentions recorder by name.
class CAPIAccessTest : public ::testing::Test {
 protected:
  ScriptedCapi driver;
  BoxRecorder recorder;
};

TEST_F(CAPIAccessTest, RegistersWithTheMonitorsValuesAndReleasesOnDestruction) {
  {
    // The inner block ends the access before the checks on release and unloading below.
    CAPIAccess access(1, 3, 2048, nullptr);
    ASSERT_TRUE(access.IsRegistered());
    EXPECT_EQ(CAPIFunctions::kLibraryName, driver.lastName);
    // The buffer size for messages goes first, followed by the constructor's three values in their
    // order.
    EXPECT_EQ((std::vector<std::uint32_t>{2048, 1, 3, 2048}), driver.registerArgs);
    EXPECT_EQ(1u, access.ApplicationId());
    EXPECT_EQ(2048, access.GetMaxLenB3Data());
    EXPECT_EQ(3, access.GetMaxCountB3Blocks());
    EXPECT_STREQ("Scripted GmbH", access.GetManufacturer());
    EXPECT_STREQ("CAPI: 2.0  Manu: 1.7", access.GetVersion());
    EXPECT_STREQ("0815", access.GetSerialNo());
  }
  // The id handed back is the one the driver gave at registration, and it is released exactly
  // once.
  EXPECT_EQ(std::vector<std::uint32_t>{1}, driver.released);
  EXPECT_EQ(1, driver.frees);
  EXPECT_TRUE(BoxRecorder::boxes.empty());
}

// Without a library the object still exists and can be called: message calls return 4711 and never
// reach the driver, sizes are 0 and texts are empty. The user sees a single box from the load,
// however many calls follow.
TEST_F(CAPIAccessTest, MissingLibraryShowsOneLoadFailureAndSendsNothing) {
  driver.loadFails = true;
  CAPIAccess access(1, 3, 2048, nullptr);
  EXPECT_FALSE(access.IsValid());
  EXPECT_FALSE(access.IsRegistered());
  std::uint8_t msg[12] = {12};
  void* got = nullptr;
  EXPECT_EQ(4711u, access.PutMessage(msg));
  EXPECT_EQ(4711u, access.GetMessage(&got));
  EXPECT_EQ(0, access.GetMaxLenB3Data());
  EXPECT_EQ(0, access.GetMaxCountB3Blocks());
  EXPECT_STREQ("", access.GetManufacturer());
  EXPECT_TRUE(driver.puts.empty());
  ASSERT_EQ(1u, BoxRecorder::boxes.size());
  EXPECT_EQ("CAPI2032.DLL not loaded. Code 2: Datei nicht gefunden", BoxRecorder::boxes[0].text);
  EXPECT_EQ("Klingopp: Fatal Error", BoxRecorder::boxes[0].caption);
  EXPECT_EQ((unsigned)(kMbOk | kMbIconExclamation), BoxRecorder::boxes[0].style);

  // Emptied so that the next check concerns InstalledVersion alone, which probes the same missing
  // library without telling the user.
  BoxRecorder::boxes.clear();
  EXPECT_EQ(0, CAPIAccess::InstalledVersion());
  EXPECT_TRUE(BoxRecorder::boxes.empty());
}

TEST(LoadFailureText, NamesTheLoaderCode) {
  // Codes 0 and 11 share a text, as do 2 and 3, and a code without a text of its own, such as 126,
  // gets the general one. An escape like \xFC takes in all hex digits that follow, so it works
  // here only because the next letter is not one of a to f.
  const struct {
    unsigned long code;
    const char* text;
  } cases[] = {{0, "Kein Speicher mehr oder ung\xFCltige Datei"},
               {11, "Kein Speicher mehr oder ung\xFCltige Datei"},
               {2, "Datei nicht gefunden"},
               {3, "Datei nicht gefunden"},
               {8, "Nicht genug Speicher vorhanden"},
               {10, "Ung\xFCltige Windows-Version"},
               {12, "Nicht f\xFCr dieses Betriebssystem"},
               {20, "Ung\xFCltige DLL-Datei"},
               {21, "32-bit Windows-Erweiterung ist erforderlich"},
               {126, "<No detailed error description>"}};
  for (const auto& c : cases) {
    char out[200];
    CAPIFunctions::FormatLoadFailure(out, sizeof out, "CAPI2032.DLL", c.code);
    EXPECT_EQ("CAPI2032.DLL not loaded. Code " + std::to_string(c.code) + ": " + c.text,
              std::string(out));
  }
}

TEST_F(CAPIAccessTest, LibraryWithoutProfileEntryIsNotValid) {
  // The library loads, but one entry is not found. That alone makes the whole binding invalid, and
  // so no registration is tried.
  driver.missing = {"CAPI_GET_PROFILE"};
  std::string path = ::testing::TempDir() + "capi_dynalink.trc";
  std::remove(path.c_str());
  {
    TraceLog trace(path.c_str());
    // The switch is global and not part of the log: this first access gets the same open log and
    // still must write nothing.
    SetTracingOn(false);
    CAPIAccess quiet(1, 3, 2048, &trace);
    SetTracingOn(true);
    CAPIAccess access(1, 3, 2048, &trace);
    EXPECT_FALSE(access.IsValid());
    EXPECT_FALSE(access.IsRegistered());
    EXPECT_TRUE(driver.registerArgs.empty());
  }
  std::ifstream in(path);
  std::stringstream s;
  // The block above has closed the log, so the file is complete when it is read.
  s << in.rdbuf();
  EXPECT_NE(std::string::npos, s.str().find("CAPIFunctions: 2.0-32 Handle = "));
  EXPECT_NE(std::string::npos, s.str().find("CAPIFunctions: Dynalink-Fehler\n"));
  // The first and the last find agree only if the text occurs once, which proves that the access
  // made with tracing off left no entry.
  EXPECT_EQ(s.str().find("Handle = "), s.str().rfind("Handle = ")) << "only once: switch off";
  EXPECT_TRUE(BoxRecorder::boxes.empty());
  EXPECT_EQ(0, CAPIAccess::InstalledVersion());
  std::remove(path.c_str());
}

// Reads the file as bytes. One that cannot be opened gives an empty string, so the checks for the
// expected texts fail rather than the read.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Three rounds share one trace file: not installed, registration refused, then a success. The two
// failures must each show a box and leave a trace, and the success must add only a trace.
TEST_F(CAPIAccessTest, NotInstalledAndRefusedRegistrationAreShownAndTraced) {
  std::string path = ::testing::TempDir() + "capi_register.trc";
  std::remove(path.c_str());
  TraceLog trace(path.c_str());
  driver.installedResult = 0x1009;
  {
    CAPIAccess access(1, 3, 2048, &trace);
    // Valid means that the library and its entries were found; whether the driver reports itself
    // installed is decided separately.
    EXPECT_TRUE(access.IsValid());
    EXPECT_FALSE(access.IsRegistered());
  }
  EXPECT_EQ(0, CAPIAccess::InstalledVersion());
  driver.installedResult = 0;
  EXPECT_EQ(2, CAPIAccess::InstalledVersion());
  // 0x1001 appears in the texts as decimal 4097.
  driver.registerResult = 0x1001;
  {
    CAPIAccess access(1, 3, 2048, &trace);
    EXPECT_FALSE(access.IsRegistered());
  }
  // A registration that failed has no id, so the destructors must not release anything.
  EXPECT_TRUE(driver.released.empty());
  driver.registerResult = 0;
  { CAPIAccess access(1, 3, 2048, &trace); }
  // The log is still open here, so this read depends on entries reaching the file as they are
  // written and not when the log is closed.
  std::string t = ReadAll(path);
  EXPECT_NE(std::string::npos, t.find("CAPIAccess: not installed\n"));
  EXPECT_NE(std::string::npos, t.find("CAPI-Registrierung ist gescheitert (4097)\n"));
  EXPECT_NE(std::string::npos, t.find("Register() - AppId = 1"));
  std::remove(path.c_str());
  // The two InstalledVersion calls in between added no box.
  ASSERT_EQ(2u, BoxRecorder::boxes.size());
  EXPECT_EQ("Die ISDN-CAPI-Schnittstelle ist nicht installiert", BoxRecorder::boxes[0].text);
  EXPECT_EQ("Fataler Fehler", BoxRecorder::boxes[0].caption);
  EXPECT_EQ("CAPI-Registrierung ist gescheitert (4097)\n", BoxRecorder::boxes[1].text);
  EXPECT_EQ("Klingopp: Fataler Fehler", BoxRecorder::boxes[1].caption);
}

// The counter has 16 bits, and the number given out is the counter without its top bit, so 32768
// comes out as 0 and 65535 as 32767. CAPI keeps the numbers with the top bit set for messages that
// the driver starts.
TEST_F(CAPIAccessTest, MessageNumbersWrapAfter32767) {
  CAPIAccess access(1, 3, 2048, nullptr);
  EXPECT_EQ(0, access.NextMessageNumber());
  // One call came before, so these 32766 calls give 1 to 32766 and the next one gives 32767.
  for (int i = 1; i < 32767; ++i) access.NextMessageNumber();
  EXPECT_EQ(32767, access.NextMessageNumber());
  EXPECT_EQ(0, access.NextMessageNumber());  // counter 32768: top bit cleared
  for (int i = 32769; i < 65535; ++i) access.NextMessageNumber();
  EXPECT_EQ(32767, access.NextMessageNumber());  // counter 65535
  EXPECT_EQ(0, access.NextMessageNumber());      // wrapped to 0
  EXPECT_EQ(1, access.NextMessageNumber());
}

// Works without an object and does not know which ids are in use, so it simply tries all 33, with
// 0 and 32 included.
TEST_F(CAPIAccessTest, ReleaseAllReleasesIds0To32) {
  CAPIAccess::ReleaseAll();
  ASSERT_EQ(33u, driver.released.size());
  for (std::uint32_t i = 0; i <= 32; ++i) EXPECT_EQ(i, driver.released[i]);
}

// On a binding without a library, Release, Installed and GetProfile fail silently. The other six
// calls each show a box naming the operation.
TEST_F(CAPIAccessTest, InvalidBindingComplainsPerOperation) {
  driver.loadFails = true;
  CAPIFunctions binding(nullptr, false);
  char buf[200];
  std::uint32_t id = 0;
  void* m = nullptr;
  EXPECT_EQ(0u, binding.Release(1));
  EXPECT_FALSE(binding.Installed());
  EXPECT_EQ(0u, binding.GetProfile(buf, 1));
  // Up to here neither the failed load of this quiet binding nor the three calls have shown
  // anything.
  EXPECT_TRUE(BoxRecorder::boxes.empty());
  binding.Register(1, 1, 1, 1, &id);
  binding.PutMessage(1, buf);
  binding.GetMessage(1, &m);
  binding.GetManufacturer(buf);
  binding.GetVersion(buf);
  binding.GetSerialNo(buf);
  std::vector<std::string> texts;
  for (auto& b : BoxRecorder::boxes) {
    EXPECT_EQ("Fataler Fehler", b.caption);
    texts.push_back(b.text);
  }
  // The comparison covers the order of the calls too. Only the text of Register starts with the
  // program's name.
  EXPECT_EQ((std::vector<std::string>{
                "Klingopp Register(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                "PutMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                "GetMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                "GetManufacturer(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                "GetVersion(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                "GetSerialNo(): CAPIFunctions-Objekt ist nicht g\xFCltig!"}),
            texts);
}

// Registering with 0 blocks and 0 bytes succeeds, and only asking for the limits stops the
// program. This differs from an unregistered access, where the same getters return 0. EXPECT_DEATH
// runs each call in a child process, so the test itself goes on.
TEST_F(CAPIAccessTest, BlockLimitBelowOneStopsTheProgram) {
  CAPIAccess access(1, 0, 0, nullptr);
  ASSERT_TRUE(access.IsRegistered());
  EXPECT_DEATH(access.GetMaxCountB3Blocks(), "nAnzahlB3Data > 0, file BSDEPEND");
  EXPECT_DEATH(access.GetMaxLenB3Data(), "nMaxLenB3Data > 0, file BSDEPEND");
}

}  // namespace

namespace {

// What GET and PUT said is kept for the monitor: a lost registration, a queue overflow.
TEST_F(CAPIAccessTest, RemembersALostRegistrationAndAQueueOverflow) {
  struct Case {
    std::uint32_t get, put;
    std::uint32_t failure;
    bool overflow;
  };
  // GET answers 0x1104 in rows that expect no failure, so that code counts as normal, and so do
  // 0x1103 and 0x1107 from PUT. 0x1105 sets only the overflow flag. The remaining codes are kept
  // as the failure, whether they came from GET or, like 0x1108, from PUT.
  const Case cases[] = {
      {0x1104, 0, 0, false},      {0x1105, 0, 0, true},       {0x1101, 0, 0x1101, false},
      {0x1104, 0x1108, 0x1108, false}, {0x1109, 0, 0x1109, false}, {0x1104, 0x1103, 0, false},
      {0x1104, 0x1107, 0, false}, {0x110B, 0, 0x110B, false},
  };
  for (const Case& c : cases) {
    // A failure is remembered by the object, so each row needs a new one.
    CAPIAccess access(1, 3, 2048, nullptr);
    driver.getResult = c.get;
    driver.putResult = c.put;
    void* m = nullptr;
    EXPECT_EQ(c.get, access.GetMessage(&m));
    // The low bytes come first: length 12, application id 1, then command 0x04 with subcommand
    // 0x83.
    std::uint8_t msg[12] = {12, 0, 1, 0, 0x04, 0x83};
    access.PutMessage(msg);
    EXPECT_EQ(c.failure, access.DriverFailure()) << std::hex << c.get << " " << c.put;
    EXPECT_EQ(c.overflow, access.QueueOverflowed()) << std::hex << c.get;
    access.ClearQueueOverflow();
    EXPECT_FALSE(access.QueueOverflowed());
  }
}

// The last constructor argument turns the boxes off. All three ways to fail are tried, since each
// has a box of its own otherwise: a refused registration, a driver not installed and a missing
// library.
TEST_F(CAPIAccessTest, QuietRegistrationShowsNoBox) {
  driver.registerResult = 0x1009;
  {
    CAPIAccess access(1, 3, 2048, nullptr, false);
    EXPECT_FALSE(access.IsRegistered());
  }
  // Reset so that the next access fails at the installed check and not at the registration.
  driver.registerResult = 0;
  driver.installedResult = 0x1009;
  {
    CAPIAccess access(1, 3, 2048, nullptr, false);
    EXPECT_FALSE(access.IsRegistered());
  }
  driver.loadFails = true;
  {
    CAPIAccess access(1, 3, 2048, nullptr, false);
    EXPECT_FALSE(access.IsValid());
  }
  EXPECT_TRUE(BoxRecorder::boxes.empty());
}

}  // namespace
