#include "calc/calc_options.h"

namespace partcalc::calc {

const std::string_view kCalcUsage =
    "usage: partcalc-calc [OPTIONS] --sheet NAME [KEY=VALUE ...]\n"
    "       partcalc-calc [OPTIONS] [--store] --protocol NAME [--protocol NAME ...]\n"
    "\n"
    "Runs the module's loading, proofs and computed values without a window and prints\n"
    "every entry, every computed value with its unit and every proof's outcome.\n"
    "\n"
    "  --sheet NAME      a data file of the sheet list (hexbolt or hexbolt.cbf); the\n"
    "                    KEY=VALUE entries replace the defaults of its key variables\n"
    "  --standard S      the standard for --sheet (default ISO)\n"
    "  --language L      the language for --sheet (default EN)\n"
    "  --protocol NAME   a protocol in the host's temp directory, loaded as the module\n"
    "                    loads it; give it once for each protocol\n"
    "  --store           store into each protocol what confirm stores, when every proof\n"
    "                    passes: values, session file and return code 1\n"
    "  --json            one JSON document instead of the table\n"
    "  --program DIR     the folder with partcalc.ini and partcalc.msg (default: beside\n"
    "                    this program)\n"
    "  --profile DIR     the folder of Tessaron.INI (default: $TESSARON_HOME,\n"
    "                    $XDG_CONFIG_HOME/tessaron, ~/.config/tessaron)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 every proof passes, 1 a proof fails, 2 bad command line (also an\n"
    "unknown sheet, key or value), 3 an installation or protocol that cannot be read or\n"
    "stored.\n";

ParsedOptions ParseCalcOptions(const std::vector<std::string_view>& args) {
    ParsedOptions parsed;
    CalcOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return std::string(args[++i]);
        };
        std::optional<std::string> v;
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--store") {
            o.store = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--sheet" && (v = value())) {
            o.sheet = *v;
        } else if (arg == "--protocol" && (v = value())) {
            o.protocols.push_back(*v);
        } else if (arg == "--standard" && (v = value())) {
            o.standard = *v;
        } else if (arg == "--language" && (v = value())) {
            o.language = *v;
        } else if (arg == "--program" && (v = value())) {
            o.program = *v;
        } else if (arg == "--profile" && (v = value())) {
            o.profile = *v;
        } else if (!arg.starts_with("-") && arg.find('=') != std::string_view::npos &&
                   arg.find('=') > 0) {
            const std::size_t equals = arg.find('=');
            o.entries.push_back(
                {std::string(arg.substr(0, equals)), std::string(arg.substr(equals + 1))});
        } else {
            parsed.error = "unknown option, missing value or no KEY=VALUE: " + std::string(arg);
            return parsed;
        }
    }
    if (o.help || o.version) {
        return parsed;
    }
    if (o.sheet.has_value() == !o.protocols.empty()) {
        parsed.error = "give either --sheet or --protocol";
    } else if (!o.entries.empty() && !o.sheet) {
        parsed.error = "KEY=VALUE entries go with --sheet; a protocol holds its own";
    } else if (o.store && o.sheet) {
        parsed.error = "--store goes with --protocol: a sheet alone has nowhere to store";
    }
    return parsed;
}

} // namespace partcalc::calc
