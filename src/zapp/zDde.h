// The base of our DDE classes over DDEML: one DDEML instance per object, its string and data
// handles owned by small RAII types. The server side (zDdeServer, zTopicServer, zAdviseLink)
// and the client side (zConversation) build on it.
#pragma once

#include <windows.h>
#include <ddeml.h>

#include <cstddef>
#include <string>

// A string handle of one instance, freed with the object. Texts are in the Windows ANSI code
// page; DDEML compares string handles without regard to letter case.
class zDdeString {
 public:
  zDdeString() = default;
  zDdeString(DWORD instance, const char* text);
  ~zDdeString();
  zDdeString(const zDdeString&) = delete;
  zDdeString& operator=(const zDdeString&) = delete;
  zDdeString(zDdeString&& other) noexcept;
  zDdeString& operator=(zDdeString&& other) noexcept;

  HSZ Get() const { return hsz_; }
  explicit operator bool() const { return hsz_ != nullptr; }
  void Reset();

  // The text of any string handle of the instance ("" when it has none).
  static std::string Text(DWORD instance, HSZ hsz);

 private:
  DWORD instance_ = 0;
  HSZ hsz_ = nullptr;  // owned
};

// A data handle the application owns (the result of a client transaction), freed with the
// object. Handles given to or by DDEML in a callback are not wrapped: DDEML owns those.
class zDdeData {
 public:
  zDdeData() = default;
  explicit zDdeData(HDDEDATA h) : h_(h) {}
  ~zDdeData();
  zDdeData(const zDdeData&) = delete;
  zDdeData& operator=(const zDdeData&) = delete;
  zDdeData(zDdeData&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }

  HDDEDATA Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

  // The bytes of any data handle (also one DDEML owns); empty for none.
  static std::string Bytes(HDDEDATA h);

 private:
  HDDEDATA h_ = nullptr;  // owned
};

// One DDEML instance. DDEML's callback names no instance, so every object takes one of a few
// slots, each with its own callback function, which hands the transaction to the object's
// OnTransaction. All of it runs on the thread that created the object, inside its message
// dispatch.
class zDdeInstance {
 public:
  zDdeInstance();
  virtual ~zDdeInstance();  // uninitialises the instance
  zDdeInstance(const zDdeInstance&) = delete;
  zDdeInstance& operator=(const zDdeInstance&) = delete;

  // DdeInitialize for a client only, or for a server that is also a client. False when
  // DDEML refuses or every slot is taken.
  bool Initialize(bool clientOnly);
  bool IsInitialized() const { return id_ != 0; }
  DWORD Id() const { return id_; }

  // A data handle with these bytes for a callback's answer (DDEML frees it after sending).
  HDDEDATA MakeData(const std::string& bytes, HSZ item, UINT format) const;

 protected:
  // Every transaction of the instance; the default answers none.
  virtual HDDEDATA OnTransaction(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                 HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
  // Before the instance goes: derived objects free their handles here if they must.
  void Uninitialize();

 private:
  template <int Slot>
  static HDDEDATA CALLBACK SlotCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                        HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
  static HDDEDATA Dispatch(int slot, UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                           HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

  DWORD id_ = 0;
  int slot_ = -1;
};
