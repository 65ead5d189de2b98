#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A usage or input error: the tool prints its message on one line and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one subcommand, parsed as shells' tools do: options
// ("--name", "--name VALUE" or "--name=VALUE") and positional arguments in
// order, and after "--" positional arguments only. An unknown option throws
// with the nearest known one, and so does an option given twice unless its
// row says that it repeats.
class CommandLine {
public:
    struct Option {
        std::string name;  // with its dashes: "--json", "-o"
        bool takesValue = false;
        bool repeats = false;  // may be given many times; each value counts
    };
    struct Occurrence {
        std::string name;
        std::string value;  // empty for an option without a value
    };

    CommandLine(const std::vector<std::string>& arguments, const std::vector<Option>& options);

    const std::vector<std::string>& Positional() const { return m_positional; }
    // The positional argument at index, or a usage error naming what is missing.
    const std::string& Positional(std::size_t index, const char* what) const;
    bool Has(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;
    // Every value of a repeating option, in the order given.
    std::vector<std::string> Values(const std::string& name) const;
    // Every option in the order given, for options that apply to what came before them.
    const std::vector<Occurrence>& Occurrences() const { return m_occurrences; }
    bool WantsHelp() const { return m_help; }
    // Fails with a usage error when more than count positional arguments were given.
    void ExpectAtMost(std::size_t count) const;

private:
    std::vector<std::string> m_positional;
    std::vector<Occurrence> m_occurrences;
    bool m_help = false;
};

// True when arguments ask for the version before a "--" ends the options.
bool AsksForVersion(const std::vector<std::string>& arguments);

// A number in decimal or 0x-hexadecimal within [min, max]; else a usage error
// that names the argument.
long ParseNumber(const std::string& text, long min, long max, const char* what);

// A JSON string literal with the needed escapes; bytes that are not UTF-8
// become U+FFFD, so the output is valid JSON whatever the text held.
std::string JsonString(const std::string& text);

// Text from outside (the network, a file) for a terminal line: control
// characters become '?', so a line end or tab cannot forge lines or columns
// for scripts and escapes cannot drive the terminal.
std::string PrintableText(std::string text);
