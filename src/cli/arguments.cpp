/*
 * Sorts a command's arguments into valued options, switches and plain ones by the rules the
 * command passes in, then looks values up. ParseArguments must run first, as the lookups read what
 * it stored. Problems come back as message text, and an empty text means success.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace rach::cli {

const std::string* Arguments::Value(std::string_view option) const {
    const auto found = values.find(option);
    return found == values.end() ? nullptr : &found->second;
}

std::string Cp1250Value(const Arguments& parsed, std::string_view option, std::string& out) {
    const std::string* value = parsed.Value(option);
    // An absent option is no problem and leaves out untouched, so a required one must be checked
    // with Has.
    if (!value) return {};
    std::optional<std::string> cp1250 = Utf8ToCp1250(*value);
    if (!cp1250) return std::string(option) + ": tekst bez postaci w Windows-1250: " + *value;
    out = std::move(*cp1250);
    return {};
}

std::string ParseArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                           Arguments& parsed) {
    const auto listed = [](const std::vector<std::string_view>& names, std::string_view arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = listed(rules.valueOptions, arg);
        if (takesValue || listed(rules.switches, arg)) {
            if (parsed.Has(arg)) return arg + " podano dwa razy";
            if (!takesValue) {
                parsed.switches.insert(arg);
                continue;
            }
            if (i + 1 >= args.size()) return arg + " wymaga wartości";
            // The next argument is taken whatever it looks like: "--player --all" stores "--all"
            // as the value and sets no switch.
            parsed.values.emplace(arg, args[++i]);
            continue;
        }
        // "-" alone names a file.
        const bool option = arg.size() > 1 && arg.front() == '-';
        // When no plain arguments are allowed, "-" is refused here too.
        if (option || rules.maxPlain == 0) return "nieznany argument: " + arg;
        if (parsed.plain.size() >= rules.maxPlain) return "nadmiarowy argument: " + arg;
        parsed.plain.push_back(arg);
    }
    return {};
}

}  // namespace rach::cli
