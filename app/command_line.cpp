/*
 * Parses the program's arguments into Options, driven by one table that also produces the help
 * text. parseCommandLine looks up each flag in the table, settles where its value comes from
 * according to its kind, and hands the value to the flag's handler. A handler either stores the
 * result or returns a phrase saying what it wants, which becomes part of a one-line error. Parsing
 * stops at the first error.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace app {

namespace {

constexpr std::string_view kProgram = "hammer-run";
// Past this a frame buffer stops being a plausible request and starts being a typo.
constexpr int kMaxScreenSide = 16384;

// None refuses a value, Required takes it after "=" or from the next argument, and Optional takes
// the next argument only if it is a known word.
enum class ValueKind { None, Required, Optional };

// What a flag handler says about a value: nothing when it was fine, otherwise what the flag
// wants instead ("a whole number of at least 1"), which goes into the error line.
using Complaint = std::optional<std::string>;

// One row of the flag table. apply is a plain function pointer, so a handler cannot capture
// anything and must write through the Options it is given.
struct Flag {
    std::string_view name;
    ValueKind kind;
    std::string_view valueName;  // in the help line: "N", "WxH", "[=better|worse|random|person]"
    std::string_view wants;      // in the error line when the value is missing
    std::string_view help;
    Complaint (*apply)(std::string_view value, Options& options);
};

// Succeeds only if the whole text is a number that fits the type. "12x" fails because reading
// stops before the end, and so do a leading space, a plus sign and a value that overflows. An
// unsigned type also refuses a minus sign.
template <typename Number>
bool parseWhole(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}

// A billion seconds is over thirty years of play; beyond that the frame count of a headless
// run would no longer fit its integer.
constexpr double kMaxSeconds = 1e9;

// from_chars also reads "inf" and "nan", hence the finiteness check. The output may be changed
// even on failure, as with "5x", so it should only be used when this returns true.
bool parseSeconds(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty() && std::isfinite(out) &&
           out >= 0.0 && out <= kMaxSeconds;
}

// An empty value can still arrive, through "--data-dir=" or an empty argument, and is refused
// here.
Complaint setPath(std::string_view value, std::optional<std::filesystem::path>& out,
                  const char* what) {
    if (value.empty()) {
        return what;
    }
    out = std::filesystem::path(value);
    return std::nullopt;
}

// The rows appear in the help in this order. The size must match the number of rows: a larger one
// would leave rows with an empty name and a null handler. The --help row exists for the help text,
// since parseCommandLine answers that flag before it looks anything up.
const std::array<Flag, 15> kFlags = {{
    {"--headless", ValueKind::None, "", "", "run without a window; no display needed",
     [](std::string_view, Options& o) -> Complaint {
         o.headless = true;
         return std::nullopt;
     }},
    {"--autoplay", ValueKind::Optional, "[=better|worse|random|person]",
     "better, worse, random or person", "let a built-in player play (default: better)",
     [](std::string_view v, Options& o) -> Complaint {
         // An empty value here means the bare flag, because the parser has already refused
         // "--autoplay=".
         if (v.empty() || v == "better") {
             o.autoplay = AutoplayPolicy::Better;
         } else if (v == "worse") {
             o.autoplay = AutoplayPolicy::Worse;
         } else if (v == "random") {
             o.autoplay = AutoplayPolicy::Random;
         } else if (v == "person") {
             o.autoplay = AutoplayPolicy::Person;
         } else {
             return "better, worse, random or person";
         }
         return std::nullopt;
     }},
    {"--levels", ValueKind::Required, " N", "a whole number of at least 1", "stop after N levels",
     [](std::string_view v, Options& o) -> Complaint {
         int levels = 0;
         // Parsing as a signed number lets "-3" through parseWhole, so the lower bound has to be
         // checked separately.
         if (!parseWhole(v, levels) || levels < 1) {
             return "a whole number of at least 1";
         }
         o.levels = levels;
         return std::nullopt;
     }},
    {"--seconds", ValueKind::Required, " T", "a number of seconds from 0 to 1e9",
     "stop after T seconds of game time",
     [](std::string_view v, Options& o) -> Complaint {
         double seconds = 0.0;
         if (!parseSeconds(v, seconds)) {
             return "a number of seconds from 0 to 1e9";
         }
         o.seconds = seconds;
         return std::nullopt;
     }},
    {"--seed", ValueKind::Required, " S", "a whole number from 0 to 18446744073709551615",
     "seed for every random choice",
     [](std::string_view v, Options& o) -> Complaint {
         uint64_t seed = 0;
         if (!parseWhole(v, seed)) {
             return "a whole number from 0 to 18446744073709551615";
         }
         o.seed = seed;
         return std::nullopt;
     }},
    {"--data-dir", ValueKind::Required, " DIR", "a folder",
     "folder for settings.json and analytics.jsonl",
     [](std::string_view v, Options& o) { return setPath(v, o.dataDir, "a folder"); }},
    {"--content", ValueKind::Required, " DIR", "a folder", "load scenes and templates from DIR",
     [](std::string_view v, Options& o) { return setPath(v, o.contentDir, "a folder"); }},
    {"--screen", ValueKind::Required, " WxH", "WIDTHxHEIGHT",
     "screen size in pixels (default 1080x1920; a window 540x960)",
     [](std::string_view v, Options& o) -> Complaint {
         // Splits at the first x, so "1080x1920" gives 1080 and 1920. "10x20x30" fails because
         // "20x30" is not a whole number, and "1080x" fails because its second half is empty.
         const size_t x = v.find_first_of("xX");
         ScreenSize size;
         if (x == std::string_view::npos || !parseWhole(v.substr(0, x), size.width) ||
             !parseWhole(v.substr(x + 1), size.height)) {
             return "WIDTHxHEIGHT";
         }
         // Sizes that are well formed but out of range, such as "0x100", get their own message
         // that names the limits.
         if (size.width < 1 || size.height < 1 || size.width > kMaxScreenSide ||
             size.height > kMaxScreenSide) {
             return "WIDTHxHEIGHT with sides from 1 to " + std::to_string(kMaxScreenSide);
         }
         o.screen = size;
         // The default size could also be asked for explicitly, so comparing sizes would not show
         // whether the flag was used.
         o.screenGiven = true;
         return std::nullopt;
     }},
    {"--input", ValueKind::Required, " FILE", "a file", "replay recorded finger events from FILE",
     [](std::string_view v, Options& o) { return setPath(v, o.inputFile, "a file"); }},
    {"--screenshot", ValueKind::Required, " FILE@SECONDS", "FILE@SECONDS",
     "save a frame to FILE at SECONDS (repeatable)",
     [](std::string_view v, Options& o) -> Complaint {
         // The last '@', so a file name may itself hold one.
         const size_t at = v.rfind('@');
         ScreenshotRequest shot;
         if (at == std::string_view::npos || at == 0 ||
             !parseSeconds(v.substr(at + 1), shot.seconds)) {
             return "FILE@SECONDS with SECONDS from 0 to 1e9";
         }
         shot.file = std::filesystem::path(v.substr(0, at));
         // Repeats add to the list here, while a repeat of another value flag replaces the earlier
         // value.
         o.screenshots.push_back(std::move(shot));
         return std::nullopt;
     }},
    {"--events", ValueKind::Required, " FILE", "a file", "write game events to FILE as JSON lines",
     [](std::string_view v, Options& o) { return setPath(v, o.eventsFile, "a file"); }},
    {"--show-fps", ValueKind::None, "", "", "show the measured frame rate in the window's title",
     [](std::string_view, Options& o) -> Complaint {
         o.showFps = true;
         return std::nullopt;
     }},
    {"--show-settings", ValueKind::None, "", "", "open the settings panel at the start (pictures)",
     [](std::string_view, Options& o) -> Complaint {
         o.showSettings = true;
         return std::nullopt;
     }},
    {"--show-pause", ValueKind::None, "", "", "draw the pause overlay over the game (pictures)",
     [](std::string_view, Options& o) -> Complaint {
         o.showPause = true;
         return std::nullopt;
     }},
    {"--help", ValueKind::None, ", -h", "", "print this help and exit",
     [](std::string_view, Options&) -> Complaint { return std::nullopt; }},
}};

// Matches the full name exactly, so abbreviations are unknown flags. The pointer refers into the
// constant table and stays valid while the program runs.
const Flag* findFlag(std::string_view name) {
    const auto found =
        std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& f) { return f.name == name; });
    return found == kFlags.end() ? nullptr : &*found;
}

// Keeps the error on one line whatever the argument held.
std::string printable(std::string_view text) {
    // Control characters such as newlines become '?'. The cast to unsigned matters where char is
    // signed: bytes of UTF-8 text would otherwise be negative and be replaced as well.
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return out;
}

std::string errorLine(std::string_view message) {
    return std::string(kProgram) + ": " + std::string(message);
}

// Must list the same words as the --autoplay handler. A word known only to the handler would work
// as "--autoplay=word" but not as a separate argument.
bool isAutoplayChoice(std::string_view word) {
    return word == "better" || word == "worse" || word == "random" || word == "person";
}

}  // namespace

// Walks the arguments once from left to right. On an error, options may already hold the flags
// read before it, so the caller has to look at help and error first.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    // Asking for help beats any mistake elsewhere on the line.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        // The options stay at their defaults here. Even a --help standing where another flag's
        // value belongs leads to this.
        result.help = true;
        return result;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A stray value after a flag that takes none ends up here too, as with "foo" in
        // "--headless foo".
        if (!arg.starts_with("--")) {
            result.error = errorLine("unexpected argument '" + printable(arg) + "' (try --help)");
            return result;
        }
        const size_t equals = arg.find('=');
        // Without an '=' the length is npos, and substr then returns the whole argument.
        const std::string_view name = arg.substr(0, equals);
        const Flag* flag = findFlag(name);
        if (flag == nullptr) {
            result.error = errorLine("unknown flag '" + printable(name) + "' (try --help)");
            return result;
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            // Only the first '=' splits, so "--events=a=b" names the file "a=b".
            value = arg.substr(equals + 1);
        }
        // An argument starting with "--" is not taken as a value and has to be given in the "="
        // form. A single dash is let through, so "--levels -5" reaches the handler and the error
        // can quote "-5".
        const bool nextIsValue = i + 1 < args.size() && !args[i + 1].starts_with("--");
        switch (flag->kind) {
            case ValueKind::None:
                if (value) {
                    result.error = errorLine(std::string(name) + " takes no value, got '" +
                                             printable(*value) + "'");
                    return result;
                }
                break;
            case ValueKind::Required:
                if (!value && nextIsValue) {
                    // Moving i forward keeps the loop from reading the value again as an argument
                    // of its own.
                    value = args[++i];
                }
                if (!value) {
                    result.error = errorLine(std::string(name) + " wants " +
                                             std::string(flag->wants) + ", got nothing");
                    return result;
                }
                break;
            case ValueKind::Optional:
                // Only a word the flag knows is taken from the next argument.
                if (!value && nextIsValue && isAutoplayChoice(args[i + 1])) {
                    value = args[++i];
                }
                // "--autoplay=" says a choice is coming; bare "--autoplay" means the default.
                if (value && value->empty()) {
                    result.error = errorLine(std::string(name) + " wants " +
                                             std::string(flag->wants) + ", got ''");
                    return result;
                }
                break;
        }
        // Flags without a value pass an empty view. The handler's phrase fills the "wants" part,
        // for example "--levels wants a whole number of at least 1, got '0'".
        if (const Complaint complaint = flag->apply(value.value_or(""), result.options)) {
            result.error = errorLine(std::string(name) + " wants " + *complaint + ", got '" +
                                     printable(value.value_or("")) + "'");
            return result;
        }
    }
    return result;
}

ParseResult parseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parseCommandLine(args);
}

std::string helpText() {
    // The widest name with its value sets the column, so the whole table is measured before a line
    // is written. "--autoplay" with its choices takes 39 characters, so "--levels N", at 10, gets
    // 29 spaces of padding.
    size_t width = 0;
    for (const Flag& flag : kFlags) {
        width = std::max(width, flag.name.size() + flag.valueName.size());
    }
    std::string text = "Usage: " + std::string(kProgram) + " [FLAG...]\n";
    for (const Flag& flag : kFlags) {
        std::string left = std::string(flag.name) + std::string(flag.valueName);
        left.resize(width, ' ');
        text += "  " + left + "  " + std::string(flag.help) + "\n";
    }
    return text;
}

}  // namespace app
