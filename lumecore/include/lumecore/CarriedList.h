#pragma once

#include <cstdint>

namespace lumecore {

// One entry of the lists the records carry for the suite's programs: a value
// and a zero-terminated text of 64 bytes.
struct CarriedEntry {
    std::int32_t value = 0;
    char text[64] = {};
};

// A count followed by up to N entries. The library gives the lists no
// meaning; copying a record keeps them whole.
template <int N>
struct CarriedList {
    std::int32_t count = 0;
    CarriedEntry entries[N] = {};

    void Clear() { *this = CarriedList(); }
};

}  // namespace lumecore
