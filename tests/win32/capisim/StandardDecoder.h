// A second, independent reading of CAPI 2.0 messages for the tests of the simulated line:
// written out message by message from the standard's parameter lists, with no code shared
// with the simulator's table-driven codec. It is strict: the total length must be exactly
// the parameters' bytes, and number structs must have the octets the standard names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CapiMsg {
  bool ok = false;
  std::string error;
  uint16_t length = 0, app = 0, number = 0;
  uint8_t command = 0, subcommand = 0;
  std::string name;
  std::map<std::string, uint64_t> n;                  // integer parameters
  std::map<std::string, std::vector<uint8_t>> s;      // struct parameters (contents)

  uint64_t N(const std::string& key) const {
    auto it = n.find(key);
    return it == n.end() ? ~0ull : it->second;
  }
  std::string Text(const std::string& key) const {
    auto it = s.find(key);
    return it == s.end() ? std::string("<none>") : std::string(it->second.begin(), it->second.end());
  }
};

// Reads the message at p (the length field says how long it is).
CapiMsg ReadCapi(const uint8_t* p);

// Builds messages the way an application lays them out, byte by byte.
class CapiBytes {
 public:
  CapiBytes(uint16_t app, uint8_t command, uint8_t subcommand, uint16_t number);
  CapiBytes& W(uint16_t v);
  CapiBytes& D(uint32_t v);
  CapiBytes& S(const std::vector<uint8_t>& contents);
  CapiBytes& Empty() { return S({}); }
  CapiBytes& Raw(const std::vector<uint8_t>& bytes);
  // Sets the length field to the bytes written (or to a given value).
  std::vector<uint8_t> Done(int length = -1) const;

 private:
  std::vector<uint8_t> b_;
};
