// The automation language: one command a line, one JSON reply each.
//
// Every command is parsed and checked completely before anything happens, so a malformed line changes nothing.
// Time only moves through Engine::stepFrame with the fixed headless step.
#include "engine/automation.hpp"

#include "engine/c_random.hpp"
#include "engine/json.hpp"
#include "engine/node_dump.hpp"
#include "engine/web_view.hpp"
#include "json_internal.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace eng {
namespace {

// Turns one line of text into work on the engine and returns the outcome as JSON. execute splits
// the line at whitespace, finds the branch for the first word, checks the arguments and returns
// from that branch. Commands that pass time or send input step the frames before they reply, so
// the reply comes after those frames have run. m_down remembers a touch between calls, so down has
// to come before move or up. Blank lines and lines starting with # give an empty string instead of
// a reply.
std::string ok(std::initializer_list<JsonField> fields = {}) {
    return ScriptRunner::okReply(fields);
}

std::string error(const std::string& message) {
    return ScriptRunner::errorReply(message);
}

// A decimal number as the automation writes it: digits with an optional '-', point and exponent ("inf" and
// "nan" are read and then refused as not finite). strtod would also take leading blanks, a '+' and hexadecimal,
// which are refused here first; the program never changes the "C" locale, so the point is '.'.
std::optional<double> toNumber(const std::string& s) {
    if (s.empty() || s.find_first_of(" \t\n\v\f\r+xXpP") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<long> toCount(const std::string& s) {
    long v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // "3.5" is refused because parsing stops at the dot, a number too large for long sets ec, and
    // "-1" parses but fails the sign test.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || v < 0) {
        return std::nullopt;
    }
    return v;
}

bool validShotName(const std::string& name) {
    // The name becomes part of a path, so it must not name a folder or contain a separator that
    // would lead to another one.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

double tidyTime(double t) {
    // Adding up many frame steps leaves small floating-point remainders; rounding to a millionth
    // keeps them out of the replies.
    return std::round(t * 1e6) / 1e6;
}

} // namespace

std::string ScriptRunner::okReply(std::initializer_list<JsonField> fields) {
    return JsonWriter().beginObject().key("ok").value(true).fields(fields).endObject().str();
}

std::string ScriptRunner::errorReply(const std::string& message) {
    return JsonWriter().beginObject().fields({{"ok", false}, {"error", message}}).endObject().str();
}

bool ScriptRunner::isOkReply(const std::string& reply) {
    const auto parsed = readJsonDocument(reply);
    if (!parsed || !parsed->is_object()) {
        return false;
    }
    const auto ok = parsed->find("ok");
    return ok != parsed->end() && ok->is_boolean() && ok->get<bool>();
}

ScriptRunner::ScriptRunner(Engine& engine, std::string shotsDir) : m_engine(engine), m_shots(std::move(shotsDir)) {
    if (m_shots.empty()) {
        // m_shots is never empty after this, which the shot command relies on when it looks at the
        // last character.
        m_shots = "./tour";
    }
}

// Until this is called with non-empty functions, pause and resume answer with an error.
void ScriptRunner::setPauseHandlers(std::function<void()> pause, std::function<void()> resume) {
    m_pause = std::move(pause);
    m_resume = std::move(resume);
}

std::string ScriptRunner::execute(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    if (words.empty() || words[0][0] == '#') {
        return {};
    }
    const std::string& cmd = words[0];
    const std::size_t args = words.size() - 1;
    auto needArgs = [&](std::size_t n) { return args == n; };
    auto stepFrames = [this](long frames) {
        for (long i = 0; i < frames; ++i) {
            m_engine.stepFrame(kFixedFrameStep);
        }
    };
    Director& director = m_engine.director();

    if (cmd == "wait" || cmd == "frames") {
        if (!needArgs(1)) {
            return error(cmd + " takes one number");
        }
        long frames = 0;
        if (cmd == "wait") {
            const auto s = toNumber(words[1]);
            if (!s || *s < 0 || *s > 1e6) {
                return error("wait needs a number of seconds >= 0");
            }
            frames = std::lround(*s / kFixedFrameStep);
        } else {
            const auto n = toCount(words[1]);
            if (!n || *n > 60'000'000) {
                return error("frames needs a whole number >= 0");
            }
            frames = *n;
        }
        stepFrames(frames);
        return ok({{"t", tidyTime(director.time())}});
    }

    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        if (!needArgs(2)) {
            return error(cmd + " takes two numbers X Y");
        }
        const auto x = toNumber(words[1]), y = toNumber(words[2]);
        if (!x || !y) {
            return error(cmd + " takes two numbers X Y");
        }
        // Far beyond any screen, and beyond what a float holds, a point is a driver's mistake, not a touch.
        constexpr double kFarthest = 1e6;
        if (std::fabs(*x) > kFarthest || std::fabs(*y) > kFarthest) {
            return error(cmd + " takes design coordinates within 1e6 of the origin");
        }
        const Vec2 p{float(*x), float(*y)};
        if (cmd == "tap") {
            if (m_down) {
                return error("tap while a touch is down; send up first");
            }
            director.queueTouch(Director::TouchPhase::Began, p);
            stepFrames(1);
            director.queueTouch(Director::TouchPhase::Ended, p);
            stepFrames(1);
        } else if (cmd == "down") {
            if (m_down) {
                return error("a touch is already down");
            }
            m_down = true;
            director.queueTouch(Director::TouchPhase::Began, p);
            stepFrames(1);
        } else {
            if (!m_down) {
                return error(cmd + " without a touch down");
            }
            m_down = cmd == "move";
            director.queueTouch(cmd == "move" ? Director::TouchPhase::Moved : Director::TouchPhase::Ended, p);
            stepFrames(1);
        }
        return ok();
    }

    if (cmd == "key") {
        if (!needArgs(1) || words[1] != "back") {
            return error("key takes one key name: back");
        }
        director.queueKey(KeyCode::Back, true);
        director.queueKey(KeyCode::Back, false);
        stepFrames(1);
        return ok();
    }

    if (cmd == "pause" || cmd == "resume") {
        if (!needArgs(0)) {
            return error(cmd + " takes no arguments");
        }
        const auto& handler = cmd == "pause" ? m_pause : m_resume;
        if (!handler) {
            return error("no " + cmd + " handler installed");
        }
        handler();
        return ok();
    }

    if (cmd == "web") {
        // What the page in the scripted web view does: ask to go somewhere, finish or fail its load.
        const std::string op = args >= 1 ? words[1] : std::string();
        const bool needsUrl = op == "navigate";
        if ((op != "navigate" && op != "finish" && op != "fail") || args > 2 || (needsUrl && args != 2)) {
            return error("web takes navigate URL, finish [URL] or fail [URL]");
        }
        ScriptedWebView* view = m_engine.webViews().scripted();
        if (!view) {
            return error("no scripted web view is open");
        }
        const std::string url = args == 2 ? words[2] : std::string();
        if (op == "navigate") {
            view->requestNavigation(url);
        } else if (op == "finish") {
            view->finishLoading(url);
        } else {
            view->failLoading(url);
        }
        // The view's events reach the app in the next frame, as a page's do.
        stepFrames(1);
        return ok();
    }

    if (cmd == "seed") {
        const auto n = needArgs(1) ? toCount(words[1]) : std::nullopt;
        if (!n || *n > 0xFFFFFFFFL) {
            return error("seed takes a whole number from 0 to 4294967295");
        }
        // From here on the draws are those of a run started with this seed, whatever came before: a script can
        // reach a screen that draws at random (the parents' gate) and still know what it will show.
        m_engine.random().seed(std::uint32_t(*n));
        eng::csrand(unsigned(*n));
        return ok();
    }

    if (cmd == "shot") {
        if (!needArgs(1) || !validShotName(words[1])) {
            return error("shot takes one file name without folders");
        }
        if (!m_engine.platform().graphics()) {
            return error("no pictures: this backend draws nothing");
        }
        if (!FileSystem::createDirectories(m_shots)) {
            return error("cannot create the shots folder " + m_shots);
        }
        const Image image = director.capture();
        std::string path = m_shots;
        if (path.back() != '/') {
            path.push_back('/');
        }
        path += words[1] + ".png";
        if (image.width <= 0 || !m_engine.platform().images().writePng(path, image)) {
            return error("cannot write " + path);
        }
        return ok({{"path", path}});
    }

    if (cmd == "dump") {
        if (!needArgs(0)) {
            return error("dump takes no arguments");
        }
        Scene* scene = director.runningScene();
        if (!scene) {
            return error("no scene is running");
        }
        JsonWriter reply;
        reply.beginObject().key("ok").value(true).key("tree");
        writeNodeTree(reply, *scene);
        return reply.endObject().str();
    }

    if (cmd == "state") {
        if (!needArgs(0)) {
            return error("state takes no arguments");
        }
        Scene* scene = director.runningScene();
        // With a sound device that keeps a clock, also where the music is, by its decoder and as heard; headless
        // replies stay as they were.
        const double music = m_engine.sound().musicPositionSeconds();
        const double heard = m_engine.sound().heardMusicPositionSeconds();
        JsonWriter reply;
        reply.beginObject().fields(
            {{"ok", true}, {"t", tidyTime(director.time())}, {"scene", scene ? scene->name() : std::string()}});
        if (music >= 0) {
            reply.key("music").value(music);
        }
        if (heard >= 0) {
            reply.key("heard").value(heard);
        }
        // In a window, the title of the message box on the screen (headless none is ever drawn).
        if (const auto box = m_engine.messageBox().shownTitle()) {
            reply.key("msgbox").value(*box);
        }
        return reply.endObject().str();
    }

    if (cmd == "quit") {
        if (!needArgs(0)) {
            return error("quit takes no arguments");
        }
        m_quit = true;
        return ok();
    }

    return error("unknown command: " + cmd);
}

} // namespace eng
