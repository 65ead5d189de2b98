/*
 * Looks up one dotted IPv4 address in an ARP table file whose rows are address, hardware type,
 * flags, hardware address, and returns that row as "address MAC flags".
 */
#include "lumecore/ArpTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lumecore {

ArpTable::ArpTable(std::filesystem::path file) : m_file(std::move(file)) {}

std::string ArpTable::Listing(const std::string& dottedAddress) const {
    std::ifstream in(m_file);
    std::string line;
    std::getline(in, line);  // the column titles
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, hardwareType, flags, hardwareAddress;
        if (!(fields >> address >> hardwareType >> flags >> hardwareAddress) || address != dottedAddress) continue;
        // Colons become dashes, case kept: "00:1b:4c:12:34:56" becomes "00-1b-4c-12-34-56".
        std::replace(hardwareAddress.begin(), hardwareAddress.end(), ':', '-');
        return address + " " + hardwareAddress + " " + flags;
    }
    // Empty when the file cannot be read or no row of four fields matches.
    return {};
}

}  // namespace lumecore
