#pragma once

#include <cstdint>

// One schedule entry of a projector. The library only carries it.
class CScheduleInfo {
public:
    CScheduleInfo() = default;
    CScheduleInfo(const CScheduleInfo&) = default;
    CScheduleInfo& operator=(const CScheduleInfo&) = default;
    virtual ~CScheduleInfo() = default;

    std::uint16_t m_wKey[2] = {};
    std::int32_t m_nValue[16] = {};
};
