// B-channel level: the B3 connection of the current call, received data blocks and
// facility indications (DTMF).
#pragma once

#include "link/DatablockList.h"
#include "link/ISDNLinkLevel2.h"

class ISDNLinkLevel3 : public ISDNLinkLevel2 {
 public:
  static constexpr int kMaxDtmf = 183;

  ISDNLinkLevel3(CAPIAccess* access, int b3Protocol, int controller);
  ~ISDNLinkLevel3() override;

  void ConnectB3Request() override;
  // Only while B3 is connected; false otherwise.
  bool DisconnectB3Request();

  bool HandleConnectB3Conf(const capi::MessageView& m) override;
  bool HandleConnectB3Ind(const capi::MessageView& m) override;
  bool HandleConnectB3ActiveInd(const capi::MessageView& m) override;
  bool HandleDataB3Ind(const capi::MessageView& m) override;
  bool HandleDataB3Conf(const capi::MessageView& m) override;
  bool HandleDisconnectB3Conf(const capi::MessageView& m) override;
  bool HandleDisconnectB3Ind(const capi::MessageView& m) override;
  bool HandleFacInd(const capi::MessageView& m) override;
  bool HandleFacConf(const capi::MessageView& m) override;

  std::uint32_t Ncci() const { return ncci_; }
  bool IsB3Connected() const { return b3Connected_ != 0; }
  bool IsB3Active() const { return b3Active_ != 0; }
  void SetDisconnectReason(std::uint16_t reason) { disconnectReason_ = reason; }

 protected:
  // NCCI test of the B3 messages.
  bool Matches(std::uint32_t ncci) const { return b3Connected_ && ncci == ncci_; }
  // CONNECT_B3 messages belong to the link's call while no B3 connection exists.
  bool IsOwnNewB3(std::uint32_t ncci) const {
    return connected_ && (ncci & 0xFFFF) == plci_ && !b3Connected_;
  }

  int b3Protocol_;
  std::uint32_t ncci_ = 0;
  std::int32_t b3Connected_ = 0;
  std::uint16_t disconnectReason_ = 0;
  std::int32_t b3Active_ = 0;
  std::uint16_t dataHandle_ = 0;
  DatablockList inFlight_;  // data blocks sent and not yet confirmed, keyed by data handle
  std::int32_t clearingRequested_ = 0;
};
