// A link with a send list and a receive list of data blocks.
#pragma once

#include "link/ISDNLinkLevel3.h"

class ISDNLink : public ISDNLinkLevel3 {
 public:
  ISDNLink(CAPIAccess* access, int b3Protocol, int controller);
  ~ISDNLink() override;

  // Keeps received data in the receive list.
  void DatenEmpfangen(const std::uint8_t* data, unsigned length) override;

  DatablockList* SendList() { return sendList_; }
  DatablockList* ReceiveList() { return receiveList_; }

 private:
  DatablockList* sendList_;     // owned
  DatablockList* receiveList_;  // owned
};
