/*
 * Tests SettingsStore reading the Lumesuite section of ORVALE/Lumesuite.ini under XDG_CONFIG_HOME.
 * A missing file or key gives nullopt, key lookup ignores case, and an empty value reads as an
 * empty string.
 */
#include <gtest/gtest.h>

#include "common/SettingsStore.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

TEST(SettingsStore, ReadsLumesuiteSectionOfTheConfigFolder) {
    lumeshot::test::TempDir dir;
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", dir.Path().string());
    EXPECT_EQ(lumeshot::SettingsStore::GetValue("PJUserCfgPath"), std::nullopt);
    // The file is written after a lookup has already failed, so the later lookups show that the
    // absence is not remembered.
    dir.Write("ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath=/srv/users\nPJUserCfgPath2=\n");
    EXPECT_EQ(lumeshot::SettingsStore::File(), dir / "ORVALE" / "Lumesuite.ini");
    EXPECT_EQ(lumeshot::SettingsStore::GetValue("pjusercfgpath"), "/srv/users");
    EXPECT_EQ(lumeshot::SettingsStore::GetValue("PJUserCfgPath2"), "");
    EXPECT_EQ(lumeshot::SettingsStore::GetValue("Other"), std::nullopt);
}

}  // namespace
