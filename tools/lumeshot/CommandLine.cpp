#include "CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

CommandLine::CommandLine(const std::vector<std::string>& arguments, const std::vector<Option>& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help_ = true;
            continue;
        }
        if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
            positional_.push_back(argument);
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& candidate : options) {
            if (candidate.name == name) option = &candidate;
        }
        if (option == nullptr) throw UsageError("unknown option " + name);
        if (!option->takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            values_[name] = "";
        } else if (equals != std::string::npos) {
            values_[name] = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            values_[name] = arguments[++i];
        } else {
            throw UsageError(name + " needs a value");
        }
    }
}

const std::string& CommandLine::Positional(std::size_t index, const char* what) const {
    if (index >= positional_.size()) throw UsageError(std::string("missing ") + what);
    return positional_[index];
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void CommandLine::ExpectAtMost(std::size_t count) const {
    if (positional_.size() > count) throw UsageError("unexpected argument " + positional_[count]);
}

long ParseNumber(const std::string& text, long min, long max, const char* what) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (text.empty() || *end != '\0' || errno != 0 || end == text.c_str() + (hex ? 2 : 0) || value < min ||
        value > max) {
        throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + " (decimal or 0x-hex), not '" + text + "'");
    }
    return value;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}
