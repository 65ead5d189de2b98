/*
 * Maps a POSIX locale name to a Windows language id, using the first table row whose prefix
 * matches up to a separator. The system language comes from the first non-empty of LC_ALL,
 * LC_MESSAGES and LANG. Anything unknown gives English.
 */
#include "common/SystemLanguage.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace lumeshot {
namespace {

struct LocaleLanguage {
    std::string_view prefix;  // "ll_CC" or "ll"
    unsigned id;
};

// The usual Windows LCIDs; a country-specific row comes before its language.
constexpr LocaleLanguage kTable[] = {
    {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh", 2052}, {"ja", 1041},    {"ko", 1042},
    {"en_GB", 2057}, {"en", 1033},    {"de_AT", 3079}, {"de_CH", 2055}, {"de", 1031}, {"fr_CA", 3084}, {"fr_BE", 2060},
    {"fr_CH", 4108}, {"fr", 1036},    {"es_MX", 2058}, {"es", 3082},    {"it", 1040}, {"pt_BR", 1046}, {"pt", 2070},
    {"nl_BE", 2067}, {"nl", 1043},    {"ru", 1049},    {"pl", 1045},    {"cs", 1029}, {"sk", 1051},    {"hu", 1038},
    {"sv", 1053},    {"da", 1030},    {"nb", 1044},    {"no", 1044},    {"fi", 1035}, {"el", 1032},    {"tr", 1055},
    {"ar", 1025},    {"he", 1037},    {"th", 1054},    {"vi", 1066},    {"id", 1057}, {"uk", 1058},    {"ro", 1048},
    {"bg", 1026},    {"hr", 1050},    {"sl", 1060},
};

}  // namespace

unsigned LanguageIdOfLocale(const char* locale) {
    if (locale == nullptr) return kLanguageEnglish;
    const std::string_view name(locale);
    // Rows are tried in table order. For "zh_TW.UTF-8", "zh_CN" and "zh_SG" fail the prefix test,
    // "zh_TW" matches with '.' after it, and 1028 is returned before the bare "zh" row is reached.
    for (const auto& row : kTable) {
        if (name.substr(0, row.prefix.size()) != row.prefix) continue;
        // "en" must not match "eo", and a language row must not eat "zh_TW".
        const std::size_t after = row.prefix.size();
        if (after == name.size() || name[after] == '_' || name[after] == '.' || name[after] == '@') {
            return row.id;
        }
    }
    return kLanguageEnglish;
}

unsigned SystemDefaultLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides, even when it is unknown: LC_ALL=C gives English
        // whatever LANG says.
        if (value != nullptr && *value != '\0') return LanguageIdOfLocale(value);
    }
    return kLanguageEnglish;
}

}  // namespace lumeshot
