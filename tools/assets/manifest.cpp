/*
 * Turns a tab-separated text file into checked rows, or into nothing if a single line is bad.
 * loadManifest drives the work: it cleans each line, splits it into four fields, then settles the
 * kind before the size, because parseSize reads the kind from the row to choose between pixels and
 * seconds. Rejected rows are reported to stderr and dropped, but reading goes on so that one run
 * lists the faults of the whole file.
 */
#include "manifest.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace assets {

namespace {

// getline yields no final empty field after a trailing tab, so it is added by hand: "a\tb\tc\t"
// gives four fields, the last one empty, and passes the column count.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

// Accepts "640x480" as 640 by 480. The first number must end exactly at the 'x' and the second at
// the end of the text, so "64ax48" and "64x48px" fail. Both sides must lie in 1..8192, which also
// rejects strtol's clamped result for huge numbers. The outputs are written only on success.
bool parseDimensions(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x)
        return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "2.5s" gives 2.5; the unit is required and both limits, 0 and 3600, are excluded. `seconds` may
// be overwritten even when this returns false.
bool parseSeconds(const std::string& text, double& seconds) {
    if (text.size() < 2 || text.back() != 's')
        return false;
    const std::string number = text.substr(0, text.size() - 1);
    char* end = nullptr;
    seconds = std::strtod(number.c_str(), &end);
    return end == number.c_str() + number.size() && seconds > 0 && seconds < 3600;
}

} // namespace

bool ManifestRow::isPicture() const {
    return kind == AssetKind::Picture || kind == AssetKind::Region || kind == AssetKind::Outline ||
           kind == AssetKind::Sheet;
}

// Takes the text up to the next double quote, so the words cannot contain one; a missing closing
// quote gives an empty result.
std::string ManifestRow::spokenWords() const {
    const std::string key = "voice: \"";
    const auto start = description.find(key);
    if (start == std::string::npos)
        return {};
    const auto from = start + key.size();
    const auto end = description.find('"', from);
    if (end == std::string::npos)
        return {};
    return description.substr(from, end - from);
}

// Linear search for an exact match. The pointer refers into `rows`, so it dangles once that vector
// reallocates or is destroyed.
const ManifestRow* Manifest::find(const std::string& path) const {
    for (const auto& row : rows)
        if (row.path == path)
            return &row;
    return nullptr;
}

// Matching is exact and case-sensitive. The names must stay in step with kindName, which maps the
// other way.
std::optional<AssetKind> parseKind(const std::string& text) {
    static const std::pair<const char*, AssetKind> kNames[] = {
        {"picture", AssetKind::Picture}, {"region", AssetKind::Region}, {"outline", AssetKind::Outline},
        {"sheet", AssetKind::Sheet},     {"font", AssetKind::Font},     {"text", AssetKind::Text},
        {"page", AssetKind::Page},       {"sound", AssetKind::Sound},   {"music", AssetKind::Music},
    };
    for (const auto& [name, kind] : kNames)
        if (text == name)
            return kind;
    return std::nullopt;
}

const char* kindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Picture:
        return "picture";
    case AssetKind::Region:
        return "region";
    case AssetKind::Outline:
        return "outline";
    case AssetKind::Sheet:
        return "sheet";
    case AssetKind::Font:
        return "font";
    case AssetKind::Text:
        return "text";
    case AssetKind::Page:
        return "page";
    case AssetKind::Sound:
        return "sound";
    case AssetKind::Music:
        return "music";
    }
    return "?";
}

// row.kind must already be set. On failure the row may be left half filled, for example with a
// rule but no valid length, so the caller has to discard it.
bool parseSize(const std::string& text, ManifestRow& row) {
    row.sizeRule = SizeRule::None;
    if (row.isPicture()) {
        const bool exact = !text.empty() && text[0] == '=';
        if (!parseDimensions(exact ? text.substr(1) : text, row.width, row.height))
            return false;
        // The colouring book places a region and an outline by their centre and hit-tests a region in
        // its own pixels, so only the drawing's position is fixed: the size stays for the generator.
        // A sheet is cut into frames of fixed size, so it must match exactly.
        if (row.kind == AssetKind::Region || row.kind == AssetKind::Outline)
            row.sizeRule = SizeRule::None;
        else
            row.sizeRule = (exact || row.kind == AssetKind::Sheet) ? SizeRule::Exact : SizeRule::About;
        return true;
    }
    // The rule stays None from the reset above. Pictures never get here, so "-" is an error for
    // them.
    if (text == "-")
        return true;
    if (!row.isSound())
        return false;
    if (text.rfind("<=", 0) == 0) {
        row.sizeRule = SizeRule::AtMost;
        return parseSeconds(text.substr(2), row.seconds);
    }
    if (text.rfind("~", 0) == 0) {
        row.sizeRule = SizeRule::About;
        return parseSeconds(text.substr(1), row.seconds);
    }
    return false;
}

std::optional<Manifest> loadManifest(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "MANIFEST: cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    Manifest manifest;
    std::set<std::string> seen;
    bool ok = true;
    bool headerSeen = false;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Some editors start a UTF-8 file with a byte-order mark; it is not part of the first field.
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        // Lines with CRLF endings keep the '\r' after getline; left in, it would end up in the
        // description and make blank lines look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first line that is neither blank nor a comment can be the header. If it is not
        // one, it is parsed as a row, and a later line starting with "path" and a tab is treated
        // as data.
        if (!headerSeen) {
            headerSeen = true;
            if (line.rfind("path\t", 0) == 0)
                continue;
        }
        const auto fields = splitTabs(line);
        // Only records the failure; each call is followed by `continue` to drop the row.
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "MANIFEST: %s:%d: %s\n", file.c_str(), lineNumber, why.c_str());
            ok = false;
        };
        if (fields.size() != 4) {
            fail("expected 4 tab-separated columns, found " + std::to_string(fields.size()));
            continue;
        }
        ManifestRow row;
        row.path = fields[0];
        row.sizeText = fields[2];
        row.description = fields[3];
        row.lineNumber = lineNumber;
        const auto kind = parseKind(fields[1]);
        if (!kind) {
            fail("unknown kind '" + fields[1] + "'");
            continue;
        }
        row.kind = *kind;
        // The ".." test looks at the whole text, so a name such as "a..b.png" is refused too.
        if (row.path.empty() || row.path[0] == '/' || row.path.find("..") != std::string::npos ||
            row.path.find('%') != std::string::npos) {
            fail("path must be relative, inside the root and fully expanded: '" + row.path + "'");
            continue;
        }
        if (!parseSize(row.sizeText, row)) {
            fail("bad size '" + row.sizeText + "' for a " + kindName(row.kind));
            continue;
        }
        // Paths enter the set only after passing the earlier checks, so a row rejected above does
        // not make a later one a duplicate.
        if (!seen.insert(row.path).second) {
            fail("path listed twice: " + row.path);
            continue;
        }
        manifest.rows.push_back(std::move(row));
    }
    // Also reached when every row was rejected, so this message can follow the individual ones.
    if (manifest.rows.empty()) {
        std::fprintf(stderr, "MANIFEST: %s lists no files\n", file.c_str());
        ok = false;
    }
    if (!ok)
        return std::nullopt;
    return manifest;
}

} // namespace assets
