#pragma once

namespace lumeshot {

// Windows language ids the catalog is keyed by.
inline constexpr unsigned kLanguageEnglish = 1033;
inline constexpr unsigned kLanguageChineseSimplified = 2052;

// The system default language id, read from LC_ALL, LC_MESSAGES or LANG
// (the first that is set): zh_CN 2052, ja 1041, English and unknown 1033.
unsigned SystemDefaultLanguage();

// The language id of one locale name such as "de_DE.UTF-8".
unsigned LanguageIdOfLocale(const char* locale);

}  // namespace lumeshot
