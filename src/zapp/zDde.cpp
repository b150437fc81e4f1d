/*
 * Wraps DDEML string handles, data handles and instances in objects that release what they hold. A
 * DDEML callback receives no object pointer, so each active instance occupies one of four slots,
 * and each slot has its own callback made from a template. The callback hands its slot number to
 * Dispatch, which finds the object and calls OnTransaction. Initialize claims a slot and
 * Uninitialize gives it back.
 */
#include "zapp/zDde.h"

#include <utility>

namespace {
constexpr int kSlots = 4;
zDdeInstance* g_slots[kSlots] = {};
}  // namespace

// ---- zDdeString -------------------------------------------------------------------------

zDdeString::zDdeString(DWORD instance, const char* text) : instance_(instance) {
  if (instance != 0 && text != nullptr)
    hsz_ = DdeCreateStringHandleA(instance, text, CP_WINANSI);
}

zDdeString::~zDdeString() { Reset(); }

zDdeString::zDdeString(zDdeString&& other) noexcept
    : instance_(other.instance_), hsz_(other.hsz_) {
  // The source gives up its handle, or both destructors would free it.
  other.hsz_ = nullptr;
}

zDdeString& zDdeString::operator=(zDdeString&& other) noexcept {
  if (this != &other) {
    // Must come before instance_ changes, because a handle is freed under the instance that
    // created it.
    Reset();
    instance_ = other.instance_;
    hsz_ = std::exchange(other.hsz_, nullptr);
  }
  return *this;
}

void zDdeString::Reset() {
  if (hsz_ != nullptr) DdeFreeStringHandle(instance_, hsz_);
  hsz_ = nullptr;
}

std::string zDdeString::Text(DWORD instance, HSZ hsz) {
  if (hsz == nullptr) return std::string();
  char buf[256] = "";
  DWORD n = DdeQueryStringA(instance, hsz, buf, sizeof buf, CP_WINANSI);
  // Keeps the length inside the buffer: a longer text is cut to 255 characters and its terminating
  // zero.
  if (n >= sizeof buf) n = sizeof buf - 1;
  return std::string(buf, n);
}

// ---- zDdeData ---------------------------------------------------------------------------

zDdeData::~zDdeData() {
  if (h_ != nullptr) DdeFreeDataHandle(h_);
}

std::string zDdeData::Bytes(HDDEDATA h) {
  if (h == nullptr) return std::string();
  // With a null buffer DdeGetData only reports the size. The second call copies, and the string is
  // then set to the number of bytes really delivered.
  DWORD size = DdeGetData(h, nullptr, 0, 0);
  std::string bytes(size, '\0');
  if (size != 0) bytes.resize(DdeGetData(h, reinterpret_cast<LPBYTE>(&bytes[0]), size, 0));
  return bytes;
}

// ---- zDdeInstance -----------------------------------------------------------------------

zDdeInstance::zDdeInstance() = default;

zDdeInstance::~zDdeInstance() { Uninitialize(); }

template <int Slot>
HDDEDATA CALLBACK zDdeInstance::SlotCallback(UINT type, UINT format, HCONV conv, HSZ hsz1,
                                             HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                                             ULONG_PTR data2) {
  return Dispatch(Slot, type, format, conv, hsz1, hsz2, data, data1, data2);
}

HDDEDATA zDdeInstance::Dispatch(int slot, UINT type, UINT format, HCONV conv, HSZ hsz1,
                                HSZ hsz2, HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) {
  zDdeInstance* self = g_slots[slot];
  // A transaction that arrives while the instance is being set up or taken down has no
  // object to go to.
  if (self == nullptr || self->id_ == 0) return nullptr;
  return self->OnTransaction(type, format, conv, hsz1, hsz2, data, data1, data2);
}

bool zDdeInstance::Initialize(bool clientOnly) {
  // A repeated call succeeds without applying clientOnly again.
  if (id_ != 0) return true;
  static const PFNCALLBACK callbacks[kSlots] = {&SlotCallback<0>, &SlotCallback<1>,
                                                &SlotCallback<2>, &SlotCallback<3>};
  int slot = 0;
  while (slot < kSlots && g_slots[slot] != nullptr) ++slot;
  // A fifth instance active at the same time is refused.
  if (slot == kSlots) return false;
  DWORD flags = clientOnly ? APPCMD_CLIENTONLY : 0;
  // Registrations and the like of other programs are of no interest.
  flags |= CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS | CBF_FAIL_SELFCONNECTIONS;
  DWORD id = 0;
  // The slot is taken before DDEML starts, as callbacks may arrive during the call; id_ is still 0
  // then, so Dispatch answers null.
  g_slots[slot] = this;
  if (DdeInitializeA(&id, callbacks[slot], flags, 0) != DMLERR_NO_ERROR) {
    g_slots[slot] = nullptr;
    return false;
  }
  id_ = id;
  slot_ = slot;
  return true;
}

void zDdeInstance::Uninitialize() {
  if (id_ != 0) {
    const DWORD id = id_;
    id_ = 0;  // callbacks during the take-down find no object
    DdeUninitialize(id);
  }
  // The slot is released only after DdeUninitialize returns, so late callbacks cannot reach
  // another instance that has taken it over. Calling this twice does no harm.
  if (slot_ >= 0) g_slots[slot_] = nullptr;
  slot_ = -1;
}

HDDEDATA zDdeInstance::MakeData(const std::string& bytes, HSZ item, UINT format) const {
  if (id_ == 0) return nullptr;
  // DDEML copies the bytes, so the string may go away afterwards. No terminating zero is added; a
  // format that needs one must have it in bytes.
  return DdeCreateDataHandle(id_, reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data())),
                             static_cast<DWORD>(bytes.size()), 0, item, format, 0);
}

// The default answer is null, which refuses connections and requests; a derived class overrides
// this to act as a server.
HDDEDATA zDdeInstance::OnTransaction(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                     ULONG_PTR) {
  return nullptr;
}
