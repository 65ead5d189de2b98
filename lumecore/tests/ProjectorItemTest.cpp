/*
 * Checks CProjectorItem's defaults, which lists and schedules survive CopyData and InitMember, and
 * how the stored IPv4 address becomes text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "lumecore/ProjectorItem.h"

namespace {

TEST(ProjectorItem, NewItemHasUnknownStatusAndStandardProtocol) {
    const CProjectorItem item;
    for (std::uint16_t status : item.m_wStatus) EXPECT_EQ(status, 0xFFFF);
    EXPECT_EQ(item.m_byFlags[CProjectorItem::kStandardProtocol], 1);
    EXPECT_EQ(item.m_byFlags[CProjectorItem::kRawOverTcp], 1);
    EXPECT_EQ(item.m_byFlags[CProjectorItem::kHexadecimal], 1);
    EXPECT_EQ(item.m_nTransferSetting, 1);
    EXPECT_STREQ(item.m_szMACAddress, "");
}

// CopyData copies only the first count entries of list A and clears the rest. It copies list E
// whole. The target keeps its own schedule maps and takes none from the source.
TEST(ProjectorItem, CopyDataCopiesCountedListAEntriesAndKeepsTheTargetsSchedules) {
    CProjectorItem source;
    source.m_ListA.count = 3;
    for (int i = 0; i < 7; ++i) {
        source.m_ListA.entries[i].value = i + 1;
        std::strcpy(source.m_ListA.entries[i].text, "entry");
    }
    source.m_ListE.entries[31].value = 99;
    source.m_strName = "Hall 2";
    source.m_szCustomCmd[9][0] = 'X';
    CScheduleInfo sourceEntry;
    source.m_Schedules.maps[0][1][2] = &sourceEntry;

    CProjectorItem target;
    CScheduleInfo targetEntry;
    target.m_Schedules.maps[1][5][6] = &targetEntry;
    target.CopyData(source);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(target.m_ListA.entries[i].value, i + 1);
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(target.m_ListA.entries[i].value, 0) << i;
        EXPECT_STREQ(target.m_ListA.entries[i].text, "") << i;
    }
    EXPECT_EQ(target.m_ListE.entries[31].value, 99);
    EXPECT_EQ(target.m_strName, "Hall 2");
    EXPECT_EQ(target.m_szCustomCmd[9][0], 'X');
    EXPECT_TRUE(target.m_Schedules.maps[0].empty());
    EXPECT_EQ(target.m_Schedules.maps[1].at(5).at(6), &targetEntry);
}

// InitMember clears the connection settings, the password and the alarm flag. It sets each status
// back to unknown (0xFFFF) and zeroes list B's count. List D and the texts stay.
TEST(ProjectorItem, InitMemberResetsConnectionButKeepsCarriedLists) {
    CProjectorItem item;
    item.m_ListB.count = 4;
    item.m_ListD.count = 5;
    item.m_nConnectKind = 1;
    item.m_dwIPAddress = 0x7F040101;
    std::strcpy(item.m_szPassword, "secret");
    item.m_wStatus[CProjectorItem::kLampTime] = 10;
    item.m_strTexts[3] = "kept";
    item.m_byLampAlarmSent = 1;
    item.InitMember();
    EXPECT_EQ(item.m_ListB.count, 0);
    EXPECT_EQ(item.m_ListD.count, 5);
    EXPECT_EQ(item.m_nConnectKind, 0);
    EXPECT_EQ(item.m_dwIPAddress, 0u);
    EXPECT_STREQ(item.m_szPassword, "");
    EXPECT_EQ(item.m_wStatus[CProjectorItem::kLampTime], 0xFFFF);
    EXPECT_EQ(item.m_strTexts[3], "kept");
    EXPECT_EQ(item.m_byLampAlarmSent, 0);
}

// 0xC0A8010A splits into C0, A8, 01 and 0A, read from the highest byte down, which gives
// 192.168.1.10.
TEST(ProjectorItem, AddressTextHasTheFirstOctetInTheHighestByte) {
    CProjectorItem item;
    item.m_dwIPAddress = 0xC0A8010A;
    EXPECT_EQ(item.IPAddressText(), "192.168.1.10");
}

}  // namespace
