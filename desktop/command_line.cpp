/*
 * Turns the program's arguments into a CommandLine, or into a one-line error text. The parser
 * starts from the struct's defaults and walks the arguments once, left to right, overwriting a
 * field for each option it meets. Numeric values pass through strict helpers that refuse partly
 * numeric text. The first bad argument ends the walk and discards what was gathered. Nothing is
 * printed here: the usage text and the error are handed to the caller.
 */
#include "desktop/command_line.hpp"

#include <charconv>
#include <string_view>

namespace {

// Succeeds only if the whole text is one number that fits T. from_chars skips no spaces and takes
// no plus sign, and empty text fails. With "12ab" it stops at the a, so the result is false
// although out already holds 12.
template <typename T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "1024x768": two positive numbers joined by an x.
bool parseSize(std::string_view text, int& width, int& height) {
    // For "1024x768" the x is at 4, giving "1024" and "768". "800x" leaves an empty second part
    // and "800x600x2" leaves "600x2"; parseNumber refuses both.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return false;
    }
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 ||
        h > 16384) {
        return false;
    }
    // Written only once both numbers have passed, so a refused size leaves the caller's values
    // alone.
    width = w;
    height = h;
    return true;
}

} // namespace

// The defaults quoted here repeat the initializers in CommandLine, so change both together.
const char* usageText() {
    return "usage: tavitvelora [options]\n"
           "  --assets DIR     asset root holding gfx/, sfx/, fonts/, internal/ (default: the demo pack)\n"
           "  --data DIR       writable folder (default: $XDG_DATA_HOME/tavitvelora/)\n"
           "  --pictures DIR   where saved drawings are copied (default: the pictures folder)\n"
           "  --size WxH       window size in pixels (default 1024x768)\n"
           "  --seed N         seed every random source, so that a run repeats exactly\n"
           "  --headless       no window and no sound device; time advances only as the script says\n"
           "  --script FILE    automation commands from FILE, or - for standard input (one JSON reply each)\n"
           "  --events FILE    event log, one JSON object a line\n"
           "  --shots DIR      where `shot` writes pictures (default ./tour/)\n"
           "  --frame-times FILE  window: one line per presented frame (clock, ms, scene, cpu ms)\n"
           "  --monkey N       headless: N seeded random touches, keys and pause/resume pairs\n"
           "  --fair           with --monkey: every screen started in turn for an even share of the events\n"
           "  --fullscreen     window: start full screen (F11 or Alt+Enter toggles it; the choice is kept)\n"
           "  --verbose        also the log's info and debug lines (warnings and errors always show)\n"
           "  --help           this text\n"
           "Headless without --script, the built-in tour visits every screen and writes a picture of each.\n";
}

// A repeated option overwrites the earlier value, so the last one wins. Combinations are not
// checked, and --help does not stop the walk: an unknown option after it still gives nullopt.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string& error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Advances the loop's own index, so the next turn starts after the value and does not read
        // it as an option.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string(option) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (option == "--help" || option == "-h") {
            cl.help = true;
        } else if (option == "--headless") {
            cl.headless = true;
        } else if (option == "--assets" || option == "--data" || option == "--pictures" || option == "--script" ||
                   option == "--events" || option == "--shots" || option == "--frame-times") {
            if (!value(v)) {
                return std::nullopt;
            }
            // The last branch is untested: an option added to the condition above but not to this
            // chain would land in frameTimes.
            std::string& field = option == "--assets"     ? cl.assets
                                 : option == "--data"     ? cl.data
                                 : option == "--pictures" ? cl.pictures
                                 : option == "--script"   ? cl.script
                                 : option == "--events"   ? cl.events
                                 : option == "--shots"    ? cl.shots
                                                          : cl.frameTimes;
            field = v;
            // An empty string in these fields mostly means "not given", so an explicit empty value
            // is refused.
            if (field.empty()) {
                error = std::string(option) + " needs a non-empty value";
                return std::nullopt;
            }
        } else if (option == "--size") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseSize(v, cl.width, cl.height)) {
                error = std::string("--size wants WIDTHxHEIGHT in pixels, not \"") + v + "\"";
                return std::nullopt;
            }
        } else if (option == "--seed") {
            // The unsigned 32-bit type sets the range: "-1" and "4294967296" both fail to parse.
            std::uint32_t seed = 0;
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseNumber(std::string_view(v), seed)) {
                error = std::string("--seed wants a number from 0 to 4294967295, not \"") + v + "\"";
                return std::nullopt;
            }
            cl.seed = seed;
        } else if (option == "--verbose") {
            cl.verbose = true;
        } else if (option == "--fullscreen") {
            cl.fullscreen = true;
        } else if (option == "--fair") {
            cl.fair = true;
        } else if (option == "--monkey") {
            if (!value(v)) {
                return std::nullopt;
            }
            // Zero is refused because it is the field's value for no monkey run.
            if (!parseNumber(std::string_view(v), cl.monkeyEvents) || cl.monkeyEvents <= 0) {
                error = std::string("--monkey wants a positive number of events, not \"") + v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(option);
            return std::nullopt;
        }
    }
    return cl;
}
