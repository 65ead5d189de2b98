#pragma once

#include <filesystem>
#include <string>

namespace lumecore {

// The kernel's ARP table (/proc/net/arp) as the MAC address look-up of the
// status poll reads it.
class ArpTable {
public:
    explicit ArpTable(std::filesystem::path file = "/proc/net/arp");

    // The address's entry as "ADDRESS HW-ADDRESS FLAGS", the hardware
    // address written as six two-digit groups joined by hyphens
    // ("00-1b-4c-12-34-56"). Empty when the address has no entry or the file
    // cannot be read.
    std::string Listing(const std::string& dottedAddress) const;

private:
    std::filesystem::path m_file;
};

}  // namespace lumecore
