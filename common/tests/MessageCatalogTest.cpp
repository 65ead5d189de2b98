/*
 * Tests the message catalog. It picks a catalog file and a language from the locale variables and
 * the GETENG and GETSCH marker files, falls back to English texts and to a fixed missing text, and
 * fills %-inserts. Also tested here are FormatMessageText, NumberedTextId and LanguageIdOfLocale.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/MessageCatalog.h"
#include "common/MessageFormatter.h"
#include "common/NumberedText.h"
#include "common/SystemLanguage.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::MessageCatalog;
using lumeshot::test::ScopedCurrentDirectory;
using lumeshot::test::ScopedEnvironment;
using lumeshot::test::TempDir;

// Each test runs in its own folder that holds both catalog files, so the
// marker files it creates there are the ones the lookup sees.
class MessageCatalogTest : public ::testing::Test {
protected:
    MessageCatalogTest() : m_cwd(m_dir.Path()) {
        // lumetext.cat holds English texts and one Japanese text; lumehans.cat holds Chinese with
        // an English fallback. Both answer 9/58, so each test's result shows which file and
        // language were used.
        m_dir.Write("lumetext.cat",
                    "# default catalog\n"
                    "@language 1033\n"
                    "9 58 Lumeshot\n"
                    "9 60 Save changes to %1?%nYes or no\n"
                    "9 61 English only\n"
                    "@language 1041\n"
                    "9 58 Lumeshot JA\n");
        m_dir.Write("lumehans.cat",
                    "@language 2052\n"
                    "9 58 \xE6\x8A\x95\xE5\xBD\xB1\n"
                    "@language 1033\n"
                    "9 58 Lumeshot\n"
                    "9 61 English only\n");
    }

    MessageCatalog Loaded() {
        MessageCatalog catalog({m_dir.Path()});
        // 0 means a catalog was found and read; a folder without one gives -1.
        EXPECT_EQ(catalog.LoadMessageCatalog(), 0);
        return catalog;
    }

    void Touch(const char* name) { m_dir.Write(name, ""); }

    TempDir m_dir;
    ScopedCurrentDirectory m_cwd;
    // LC_ALL and LC_MESSAGES are cleared so that the LANG set in each test decides the language.
    ScopedEnvironment m_lcAll{"LC_ALL", std::nullopt};
    ScopedEnvironment m_lcMessages{"LC_MESSAGES", std::nullopt};
};

TEST_F(MessageCatalogTest, ChineseSystemLoadsChineseCatalog) {
    ScopedEnvironment lang("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(Loaded().LookupMessage(9, 58), "\xE6\x8A\x95\xE5\xBD\xB1");
}

TEST_F(MessageCatalogTest, GetEngOnJapaneseSystemGivesEnglish) {
    ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    // GETENG forces English even when the system language has its own text.
    Touch("GETENG");
    const MessageCatalog catalog = Loaded();
    EXPECT_EQ(catalog.LookupMessage(9, 58), "Lumeshot");
}

TEST_F(MessageCatalogTest, JapaneseSystemUsesJapaneseThenEnglish) {
    ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    const MessageCatalog catalog = Loaded();
    EXPECT_EQ(catalog.LookupMessage(9, 58), "Lumeshot JA");
    // A text missing in the chosen language falls back to the English section of the same catalog.
    EXPECT_EQ(catalog.LookupMessage(9, 61), "English only");
}

TEST_F(MessageCatalogTest, GetSchWinsOverGetEng) {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    Touch("GETENG");
    Touch("GETSCH");
    const MessageCatalog catalog = Loaded();
    // With GETSCH present the Chinese catalog is used, and its English section still answers 9/61.
    EXPECT_EQ(catalog.LookupMessage(9, 58), "\xE6\x8A\x95\xE5\xBD\xB1");
    EXPECT_EQ(catalog.LookupMessage(9, 61), "English only");
}

TEST_F(MessageCatalogTest, MarkerFilesAreProbedOnEveryLookup) {
    ScopedEnvironment lang("LANG", "zh_CN.UTF-8");
    const MessageCatalog catalog = Loaded();
    EXPECT_EQ(catalog.LookupMessage(9, 58), "\xE6\x8A\x95\xE5\xBD\xB1");
    Touch("GETENG");
    // A marker created after loading takes effect at the next lookup, with no reload.
    EXPECT_EQ(catalog.LookupMessage(9, 58), "Lumeshot");
    std::filesystem::remove(m_dir / "GETENG");
    EXPECT_EQ(catalog.LookupMessage(9, 58), "\xE6\x8A\x95\xE5\xBD\xB1");
}

TEST_F(MessageCatalogTest, MissingTextOrCatalogGivesNoMessageCatalog) {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    // An unknown text id gives the same fixed text as having no catalog.
    EXPECT_EQ(Loaded().LookupMessage(9, 999), "No Message Catalog");

    MessageCatalog none({m_dir / "nowhere"});
    EXPECT_EQ(none.LoadMessageCatalog(), -1);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.LookupMessage(9, 58), "No Message Catalog");
}

// A language line whose number cannot be read (a typing error, a number too
// large) loads, and its texts are filed under no language.
TEST_F(MessageCatalogTest, UnreadableLanguageLineHidesItsTexts) {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    // One line starts with a non-digit, one overflows, and one has trailing letters. Each must
    // file what follows it under no language, so "Wrong" never replaces the English 9/58.
    for (const char* language : {"@language .033", "@language 99999999999999999999", "@language 1033x"}) {
        m_dir.Write("lumetext.cat",
                    std::string("@language 1033\n9 58 Lumeshot\n") + language + "\n9 58 Wrong\n9 61 Lost\n");
        const MessageCatalog catalog = Loaded();
        EXPECT_EQ(catalog.LookupMessage(9, 58), "Lumeshot") << language;
        EXPECT_EQ(catalog.LookupMessage(9, 61), MessageCatalog::kMissingText) << language;
    }
}

TEST_F(MessageCatalogTest, InsertsAreFilledAndLineEndCut) {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    // %1 takes the insert and %n a newline; the newline ending the catalog line is not part of the
    // text.
    EXPECT_EQ(Loaded().LookupMessage(9, 60, "photo.pj1"), "Save changes to photo.pj1?\nYes or no");
}

TEST(MessageFormatter, InsertRules) {
    using lumeshot::FormatMessageText;
    const struct {
        const char* text;
        std::vector<lumeshot::MessageInsert> inserts;
        const char* expected;
    } cases[] = {
        {"Lamp %1 h, filter %2 h", {1200, 300u}, "Lamp 1200 h, filter 300 h"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1!04X! %2!5.1f! %3!s!", {255, 2.25, "x"}, "00FF   2.2 x"},
        {"100%% done%.%!", {}, "100% done.!"},
        {"line%nnext%ttab", {}, "line\nnext\ttab"},
        {"kept %3 as written", {1}, "kept %3 as written"},
        {"stop%0 never seen", {}, "stop"},
        {"%10", {1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"}, "ten"},
        {"[%1!900000000s!]", {"x"}, "[]"},
        {"[%1!.900000000f!]", {1.5}, "[]"},
        {"[%1!.3s!|%2!-4d!]", {"abcdef", 7}, "[abc|7   ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMessageText(c.text, c.inserts), c.expected) << c.text;
    // The widest insert there may be is still padded in full.
    EXPECT_EQ(FormatMessageText("%1!65536s!", {"x"}), std::string(65535, ' ') + "x");
}

TEST(NumberedText, Forms) {
    // The number is taken only when a non-blank word follows the semicolon. %s skips spaces and
    // needs at least one character, so "12;" and "12;   " give nothing.
    EXPECT_EQ(lumeshot::NumberedTextId("56;File"), 56);
    EXPECT_EQ(lumeshot::NumberedTextId("21;Open a Image file\nOpen"), 21);
    EXPECT_EQ(lumeshot::NumberedTextId("12;"), std::nullopt);
    EXPECT_EQ(lumeshot::NumberedTextId("12;   "), std::nullopt);
    EXPECT_EQ(lumeshot::NumberedTextId("File"), std::nullopt);
    EXPECT_EQ(lumeshot::NumberedTextId(""), std::nullopt);
}

TEST(SystemLanguage, LocaleNames) {
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("zh_CN.UTF-8"), 2052u);
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("zh_TW.UTF-8"), 1028u);
    // A region without a row of its own falls back to its language's row: ja_JP gives 1041.
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("ja_JP.UTF-8"), 1041u);
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("de_DE.UTF-8"), 1031u);
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("en_US.UTF-8"), 1033u);
    // "C" and the unlisted "eo" give English; "eo" is not taken by the "en" row.
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("C"), 1033u);
    EXPECT_EQ(lumeshot::LanguageIdOfLocale("eo"), 1033u);
}

}  // namespace
