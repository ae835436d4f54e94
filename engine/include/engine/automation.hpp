// The automation language: one command a line, used by --script files, standard input and the built-in tour.
//
//   wait S | frames N | tap X Y | down X Y | move X Y | up X Y | key back | pause | resume | seed N | shot NAME
//   | web navigate URL | web finish [URL] | web fail [URL] | dump | state | quit
//   (blank lines and # comments are ignored)
//
// Each command gets one JSON reply ({"ok":true,...} or {"ok":false,"error":"..."}). A malformed command changes
// nothing. Coordinates are design units. `pause` / `resume` call the host's pause and resume entry points,
// which the program installs with setPauseHandlers. `seed N` seeds the shared generator and
// rand() again, as --seed N does at the start. `web ...` plays the page of the scripted web view opened last
// (headless): the page asks to go to URL (the app's should-start callback decides), or its load finishes or
// fails; each steps one frame.
#pragma once

#include "engine/engine.hpp"
#include "engine/json.hpp"

#include <functional>
#include <initializer_list>
#include <string>

namespace eng {

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, std::string shotsDir);
    void setPauseHandlers(std::function<void()> pause, std::function<void()> resume);
    // Runs one line; returns the reply (empty for blank and comment lines).
    std::string execute(const std::string& line);
    bool quitRequested() const { return m_quit; }
    // {"ok":true, then the fields in order}; for replies that the program gives itself (a window's wait).
    static std::string okReply(std::initializer_list<JsonField> fields = {});
    // {"ok":false,"error":message}.
    static std::string errorReply(const std::string& message);
    // Whether a reply says "ok": true.
    static bool isOkReply(const std::string& reply);

private:
    Engine& m_engine;
    std::string m_shots;
    std::function<void()> m_pause, m_resume;
    bool m_quit = false;
    bool m_down = false;
};

} // namespace eng
