#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace lumecore {

// printf into a string: the log lines keep their published printf formats.
__attribute__((format(printf, 1, 2))) inline std::string Printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    std::string text(std::size_t(std::vsnprintf(nullptr, 0, format, arguments)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    va_end(arguments);
    text.pop_back();
    return text;
}

}  // namespace lumecore
