#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/MessageInsert.h"

namespace lumeshot {

// The catalog of user-interface texts, keyed by (category, id) and language.
// Every deliverable that shows text keeps its own MessageCatalog object.
//
// Catalog files are UTF-8 text: "@language N" lines start a language, then
// one "CATEGORY ID TEXT" line per message (\n, \t and \\ escapes; '#' starts
// a comment line).
class MessageCatalog {
public:
    static constexpr const char* kDefaultFileName = "lumetext.cat";
    static constexpr const char* kChineseFileName = "lumehans.cat";
    static constexpr const char* kMissingText = "No Message Catalog";

    // Beside the program, then ../share/lumeshot/, then the current directory.
    static std::vector<std::filesystem::path> DefaultSearchDirectories();

    explicit MessageCatalog(std::vector<std::filesystem::path> searchDirectories = DefaultSearchDirectories());

    // Picks lumehans.cat when GETSCH exists in the current directory or the
    // system language is 2052, else lumetext.cat. Returns 0, or -1 when no
    // such file could be read.
    int LoadMessageCatalog();
    void FreeMessageCatalog();
    bool IsLoaded() const { return m_loaded; }

    // The text for (category, id) with its inserts filled in; never fails:
    // at worst it is "No Message Catalog". The marker files GETENG and GETSCH
    // in the current directory are looked at again on every call.
    template <typename... Inserts>
    std::string LookupMessage(unsigned category, unsigned id, const Inserts&... inserts) const {
        return LookupMessageWith(category, id, {MessageInsert(inserts)...});
    }
    std::string LookupMessageWith(unsigned category, unsigned id, const std::vector<MessageInsert>& inserts) const;

private:
    bool ReadFile(const std::filesystem::path& file);
    const std::string* Find(unsigned language, std::uint32_t messageId) const;

    std::vector<std::filesystem::path> m_searchDirectories;
    std::unordered_map<std::uint64_t, std::string> m_texts;
    bool m_loaded = false;
};

// The message table id of a catalog key: ((category + 256) << 16) | id.
constexpr std::uint32_t CatalogMessageId(unsigned category, unsigned id) {
    return ((std::uint32_t(category) + 256u) << 16) | (id & 0xFFFFu);
}

// A library's own catalog: one object per Library tag, loaded on first use
// (a missing catalog file leaves the callers with their fallback texts).
template <class Library>
MessageCatalog& LibraryCatalog() {
    static MessageCatalog catalog = [] {
        MessageCatalog loaded;
        loaded.LoadMessageCatalog();
        return loaded;
    }();
    return catalog;
}

}  // namespace lumeshot
