#pragma once
// The options of one command: "--name VALUE" options, "--name" switches and plain arguments.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rach::cli {

struct ArgumentRules {
    std::vector<std::string_view> valueOptions;  // each takes the next argument as its value
    std::vector<std::string_view> switches;      // stand alone
    std::size_t maxPlain = 0;                    // arguments that are no option
};

struct Arguments {
    std::map<std::string, std::string, std::less<>> values;  // UTF-8, as given
    std::set<std::string, std::less<>> switches;
    std::vector<std::string> plain;

    bool Has(std::string_view option) const {
        return values.count(option) > 0 || switches.count(option) > 0;
    }
    const std::string* Value(std::string_view option) const;
};

// The value of option in Windows-1250, as the database holds its texts, into out. The problem
// when the value has no such form (such a text cannot be in the database), else an empty text.
std::string Cp1250Value(const Arguments& parsed, std::string_view option, std::string& out);

// The problem with the arguments (an unknown or repeated option, a missing value, an argument
// too many), or an empty text when they follow the rules.
std::string ParseArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                           Arguments& parsed);

}  // namespace rach::cli
