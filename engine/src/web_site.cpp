// Which addresses lie within a page's site, and the pace of links handed over by pages.
//
// Addresses are read the way a browser engine hands them over (already absolute and normalised), but nothing
// here trusts that: an address that cannot be read is outside every site.
#include "engine/web_view.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace eng {
namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The scheme before the first ":", lower case; nullopt when the address does not start with one.
std::optional<std::string> schemeOf(const std::string& url, std::size_t& rest) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    rest = colon + 1;
    return lowered(url.substr(0, colon));
}

struct Origin {
    std::string host;
    int port = 0;
};

// "//[user@]host[:port]" followed by "/", "?", "#" or the end. Browsers read a backslash as a slash in web
// addresses, and so does this.
std::optional<Origin> originOf(const std::string& url, std::size_t at, int defaultPort) {
    if (url.compare(at, 2, "//") != 0) {
        return std::nullopt;
    }
    at += 2;
    const std::size_t end = std::min(url.find_first_of("/?#\\", at), url.size());
    std::string authority = url.substr(at, end - at);
    if (const std::size_t user = authority.rfind('@'); user != std::string::npos) {
        authority.erase(0, user + 1);
    }
    Origin origin;
    origin.port = defaultPort;
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string port = authority.substr(colon + 1);
        authority.erase(colon);
        if (!port.empty()) {
            if (port.size() > 5 ||
                !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
                return std::nullopt;
            }
            origin.port = std::stoi(port);
        }
    }
    if (authority.empty()) {
        return std::nullopt;
    }
    for (const unsigned char c : authority) {
        if (c <= ' ' || c == 0x7f || c == '%') {
            return std::nullopt; // an encoded or spaced host could be read as another one further on
        }
    }
    origin.host = lowered(std::move(authority));
    return origin;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A file: address's path as decoded segments with "." and ".." resolved; nullopt when it cannot be read (a bad
// escape, an encoded NUL or slash, a host other than the local one, ".." above the root).
std::optional<std::vector<std::string>> filePathOf(const std::string& url, std::size_t at) {
    if (url.compare(at, 2, "//") == 0) {
        const std::size_t pathStart = url.find('/', at + 2);
        if (pathStart == std::string::npos) {
            return std::nullopt;
        }
        const std::string host = lowered(url.substr(at + 2, pathStart - at - 2));
        if (!host.empty() && host != "localhost") {
            return std::nullopt;
        }
        at = pathStart;
    }
    if (at >= url.size() || url[at] != '/') {
        return std::nullopt;
    }
    const std::size_t end = std::min(url.find_first_of("?#", at), url.size());
    std::vector<std::string> segments;
    std::string segment;
    auto endSegment = [&segments, &segment]() {
        if (segment == "..") {
            if (segments.empty()) {
                return false;
            }
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        segment.clear();
        return true;
    };
    for (std::size_t i = at + 1; i < end; ++i) {
        char c = url[i];
        if (c == '/' || c == '\\') {
            if (!endSegment()) {
                return std::nullopt;
            }
            continue;
        }
        if (c == '%') {
            const int hi = i + 2 < end ? hexValue(url[i + 1]) : -1;
            const int lo = i + 2 < end ? hexValue(url[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            c = char(hi * 16 + lo);
            if (c == '\0' || c == '/' || c == '\\') {
                return std::nullopt;
            }
            i += 2;
        }
        segment += c;
    }
    if (!endSegment()) {
        return std::nullopt;
    }
    return segments;
}

int defaultPortOf(const std::string& scheme) {
    return scheme == "https" ? 443 : 80;
}

} // namespace

WebSite::WebSite(const std::string& pageUrl) {
    std::size_t rest = 0;
    const auto scheme = schemeOf(pageUrl, rest);
    if (!scheme) {
        return;
    }
    if (*scheme == "http" || *scheme == "https") {
        if (const auto origin = originOf(pageUrl, rest, defaultPortOf(*scheme))) {
            m_scheme = *scheme;
            m_host = origin->host;
            m_port = origin->port;
        }
    } else if (*scheme == "file") {
        if (auto path = filePathOf(pageUrl, rest); path && !path->empty()) {
            path->pop_back(); // the page's own file name: its folder is the site
            m_scheme = *scheme;
            m_folder = std::move(*path);
        }
    }
}

bool WebSite::contains(const std::string& url) const {
    if (m_scheme.empty()) {
        return false;
    }
    std::size_t rest = 0;
    const auto scheme = schemeOf(url, rest);
    if (!scheme || *scheme != m_scheme) {
        return false;
    }
    if (m_scheme == "file") {
        const auto path = filePathOf(url, rest);
        return path && path->size() > m_folder.size() && std::equal(m_folder.begin(), m_folder.end(), path->begin());
    }
    const auto origin = originOf(url, rest, defaultPortOf(m_scheme));
    return origin && origin->host == m_host && origin->port == m_port;
}

bool LinkPace::admit(double nowSeconds) {
    // A clock that went back (a new run in the same engine) starts the pace afresh rather than holding links.
    if (m_any && nowSeconds >= m_lastSeconds && nowSeconds - m_lastSeconds < kSecondsBetweenLinks) {
        return false;
    }
    m_any = true;
    m_lastSeconds = nowSeconds;
    return true;
}

} // namespace eng
