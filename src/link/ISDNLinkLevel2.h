// Call-control level: the B3 block limits of the registration; the older protocol
// selection of this level is never needed with a CAPI 2.0 driver.
#pragma once

#include "link/ISDNLinkBase.h"

class ISDNLinkLevel2 : public ISDNLinkBase {
 public:
  ISDNLinkLevel2(CAPIAccess* access, int controller);

  void SelectB2ProtocolRequest() override {}
  bool HandleSelectB2ProtocolConf(const capi::MessageView&) override { return false; }

  std::uint16_t B3BlockLength() const { return b3BlockLength_; }
  std::uint8_t WindowSize() const { return windowSize_; }

 protected:
  std::uint16_t b3BlockLength_;
  std::uint8_t windowSize_;
};
