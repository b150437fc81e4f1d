// A scripted CAPI driver for native tests: installs itself as the driver library, records
// every call and message the program makes and hands out queued messages.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "capi/CapiLibrary.h"

// Plays the CAPI driver inside the test process. The constructor installs the object as the
// library; the program then loads it and fetches its entry points through GetProc. Those entry
// points are static functions without an object pointer, so they reach the knobs, records and
// queue through current_. Messages flow in through Queue and out through GetMessage, while
// PutMessage copies what the program sends into puts. Only one instance may live at a time,
// because each takes over current_ and its destructor clears it.
class ScriptedCapi : public CapiLibrary {
 public:
  using Bytes = std::vector<std::uint8_t>;
  struct Put {
    // The id passed to the call, which is kept apart from the one inside the message header.
    std::uint32_t appId;
    Bytes bytes;
  };

  // Knobs.
  bool loadFails = false;
  unsigned long failCode = 2;
  std::set<std::string> missing;          // entry points the library lacks
  std::uint32_t installedResult = 0;
  std::uint32_t registerResult = 0;
  // A put is recorded even when this makes it fail.
  std::uint32_t putResult = 0;
  std::uint32_t getResult = 0;  // non-zero: CAPI_GET_MESSAGE gives it and no message
  // Goes up by one with each successful registration, so several accesses get different ids.
  std::uint32_t nextAppId = 1;
  std::string manufacturer = "Scripted GmbH";
  std::string serial = "0815";
  std::uint32_t version[4] = {2, 0, 1, 7};

  // What happened.
  int loads = 0, frees = 0, getCalls = 0;
  std::vector<std::uint32_t> registerArgs;  // the last CAPI_REGISTER's four values
  std::vector<std::uint32_t> released;
  std::vector<Put> puts;

  ScriptedCapi() {
    current_ = this;
    SetCapiLibrary(this);
  }
  ~ScriptedCapi() override {
    SetCapiLibrary(nullptr);
    current_ = nullptr;
  }

  // Queues a message for an application (its length field is taken as given).
  void Queue(std::uint32_t appId, const Bytes& message) { queue_.push_back({appId, message}); }
  std::size_t Queued() const { return queue_.size(); }
  // The bytes of the last put message, cut to its length field.
  const Bytes& LastPut() const { return puts.back().bytes; }
  void ClearPuts() { puts.clear(); }

  // Failed attempts count in loads too. The handle returned is merely non-null; GetProc and Free
  // ignore it.
  void* Load(const char* name, unsigned long* code) override {
    ++loads;
    lastName = name;
    if (loadFails) {
      *code = failCode;
      return nullptr;
    }
    return this;
  }
  void* GetProc(void*, const char* name) override {
    std::string n = name;
    // Checked first, so a listed name looks absent even though it is implemented below.
    if (missing.count(n)) return nullptr;
    if (n == "CAPI_REGISTER") return (void*)&Register;
    if (n == "CAPI_RELEASE") return (void*)&Release;
    if (n == "CAPI_PUT_MESSAGE") return (void*)&PutMessage;
    if (n == "CAPI_GET_MESSAGE") return (void*)&GetMessage;
    if (n == "CAPI_WAIT_FOR_SIGNAL") return (void*)&WaitForSignal;
    if (n == "CAPI_GET_MANUFACTURER") return (void*)&GetManufacturer;
    if (n == "CAPI_GET_VERSION") return (void*)&GetVersion;
    if (n == "CAPI_GET_SERIAL_NUMBER") return (void*)&GetSerial;
    if (n == "CAPI_INSTALLED") return (void*)&Installed;
    if (n == "CAPI_GET_PROFILE") return (void*)&GetProfile;
    return nullptr;
  }
  void Free(void*) override { ++frees; }

  std::string lastName;

 private:
  struct Item {
    std::uint32_t appId;
    Bytes bytes;
  };
  static ScriptedCapi* current_;
  std::deque<Item> queue_;
  Bytes delivered_;

  static std::uint32_t CAPI_CALL Register(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                          std::uint32_t d, std::uint32_t* id) {
    current_->registerArgs = {a, b, c, d};
    // A refused registration has its arguments recorded but uses up no id and leaves the caller's
    // id unwritten.
    if (current_->registerResult) return current_->registerResult;
    *id = current_->nextAppId++;
    return 0;
  }
  static std::uint32_t CAPI_CALL Release(std::uint32_t id) {
    current_->released.push_back(id);
    return 0;
  }
  static std::uint32_t CAPI_CALL PutMessage(std::uint32_t id, void* m) {
    const std::uint8_t* p = (const std::uint8_t*)m;
    // The size comes from the message's own length field, low byte first, so the buffer must hold
    // at least that many bytes.
    std::size_t len = p[0] | (p[1] << 8);
    current_->puts.push_back({id, Bytes(p, p + len)});
    return current_->putResult;
  }
  static std::uint32_t CAPI_CALL GetMessage(std::uint32_t id, void** m) {
    ++current_->getCalls;
    // The queue stays untouched here, so waiting messages can still be fetched once getResult is
    // back to 0.
    if (current_->getResult) {
      *m = nullptr;
      return current_->getResult;
    }
    for (auto it = current_->queue_.begin(); it != current_->queue_.end(); ++it) {
      // Messages for other applications are skipped and stay queued, so each application gets its
      // own in the order they were queued.
      if (it->appId != id) continue;
      // The program receives a pointer, so the bytes must outlive the queue item erased next. They
      // stay valid until the next successful fetch, for whichever application, overwrites them.
      current_->delivered_ = it->bytes;
      current_->queue_.erase(it);
      *m = current_->delivered_.data();
      return 0;
    }
    *m = nullptr;
    return 0x1104;
  }
  // Returns at once even when nothing is queued, so a test cannot block here.
  static std::uint32_t CAPI_CALL WaitForSignal(std::uint32_t) { return 0; }
  static std::uint32_t CAPI_CALL GetManufacturer(char* b) {
    // The caller's buffer must have room for the text and its closing zero.
    std::strcpy(b, current_->manufacturer.c_str());
    return 0;
  }
  static std::uint32_t CAPI_CALL GetVersion(std::uint32_t* a, std::uint32_t* b,
                                            std::uint32_t* c, std::uint32_t* d) {
    *a = current_->version[0];
    *b = current_->version[1];
    *c = current_->version[2];
    *d = current_->version[3];
    return 0;
  }
  static std::uint32_t CAPI_CALL GetSerial(char* b) {
    std::strcpy(b, current_->serial.c_str());
    return 0;
  }
  static std::uint32_t CAPI_CALL Installed() { return current_->installedResult; }
  // Reports success without writing to the buffer.
  static std::uint32_t CAPI_CALL GetProfile(void*, std::uint32_t) { return 0; }
};

// Being inline, the definition can be included by several test files without clashing at link
// time.
inline ScriptedCapi* ScriptedCapi::current_ = nullptr;

// Records message boxes and message dialogs while it lives.
struct BoxRecorder {
  struct Box {
    std::string text, caption;
    unsigned style;
  };
  // Static, so the entries belong to all recorders together and not to one object.
  static inline std::vector<Box> boxes;
  static inline std::vector<Box> dialogs;
  BoxRecorder();
  ~BoxRecorder();
};
