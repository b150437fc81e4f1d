#include "link/ISDNLink.h"

ISDNLink::ISDNLink(CAPIAccess* access, int b3Protocol, int controller)
    : ISDNLinkLevel3(access, b3Protocol, controller),
      sendList_(new DatablockList(b3BlockLength_)),
      receiveList_(new DatablockList(b3BlockLength_)) {}

ISDNLink::~ISDNLink() {
  DisconnectB3Request();
  delete sendList_;
  delete receiveList_;
}

void ISDNLink::DatenEmpfangen(const std::uint8_t* data, unsigned length) {
  // An empty block adds nothing (a length of 0 would mean a whole block to the list).
  if (length == 0 || !data) return;
  receiveList_->Append(data, length, -1);
}
