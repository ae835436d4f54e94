/*
 * Pictures named by the manifest are read back from disk and tiled into one sheet per folder,
 * followed by six colouring check pages and the song previews. Worker threads draw jobs from one
 * list through an atomic index; a job decodes its files, paints on a Canvas of its own and writes
 * one PNG, so the list stays read-only and the threads share two counters. A picture that cannot
 * be decoded does not stop its page: the page is still written, but the job returns false and is
 * left out of the count.
 */
#include "contact_sheet.hpp"

#include "coloring_book.hpp"
#include "draw_kit.hpp"
#include "png_io.hpp"
#include "song_preview.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

namespace assets {

namespace {

// Cuts at the last slash, so "a/b/c.png" gives "a/b"; a path without a slash belongs to ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Two greys make transparent parts of a picture visible. The last column and row are cut to the
// space left, so a width of 25 gives squares 10, 10 and 5 wide.
void paintChecker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
            const double v = ((i + j) % 2) ? 0.78 : 0.68;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_fill(cr);
        }
}

// Needs at least one row, because the column count is a divisor below; writeContactSheets creates
// a folder entry only together with its first row.
bool writeSheet(const std::string& folder, const std::vector<const ManifestRow*>& rows, const std::string& packDir,
                const std::string& file) {
    constexpr int kCell = 170, kLabel = 30, kColumns = 8, kTitle = 50;
    const int columns = std::min<int>(kColumns, static_cast<int>(rows.size()));
    // Rounds up: 17 pictures in 8 columns give (17 + 7) / 8 = 3 lines.
    const int lines = static_cast<int>((rows.size() + columns - 1) / columns);
    Canvas sheet(columns * kCell + 20, kTitle + lines * (kCell + kLabel) + 10);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.95, 0.96, 1.0);
    cairo_paint(cr);
    label(cr, folder + "  (" + std::to_string(rows.size()) + " pictures)", sheet.width() / 2.0, 26, 26,
          {.fill = palette::kInk, .outlineWidth = 0, .maxWidth = sheet.width() - 20.0});
    bool ok = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double x = 10 + static_cast<double>(i % columns) * kCell;
        const double y = kTitle + static_cast<double>(i / columns) * (kCell + kLabel);
        paintChecker(cr, x + 5, y + 5, kCell - 10, kCell - 10);
        std::string error;
        const auto image = decodePng((std::filesystem::path(packDir) / rows[i]->path).string(), &error);
        // The width test also keeps the scale below from dividing by zero.
        if (image && image->width > 0) {
            cairo_surface_t* s = surfaceFromImage(*image);
            // Capped at 1, so small pictures keep their real pixel size; a 312 by 100 picture is
            // halved to fit the 156 units available.
            const double scale = std::min({1.0, (kCell - 14.0) / image->width, (kCell - 14.0) / image->height});
            cairo_save(cr);
            cairo_translate(cr, x + kCell / 2.0 - image->width * scale / 2,
                            y + kCell / 2.0 - image->height * scale / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // surface becomes the source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        } else {
            std::fprintf(stderr, "SHEET: cannot read %s: %s\n", rows[i]->path.c_str(), error.c_str());
            drawIcon(cr, Icon::Cross, x + kCell / 2.0, y + kCell / 2.0, 60, palette::kRed);
            ok = false;
        }
        // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole path.
        const std::string name = rows[i]->path.substr(rows[i]->path.rfind('/') + 1);
        const std::string size = image ? std::to_string(image->width) + "x" + std::to_string(image->height) : "?";
        label(cr, name, x + kCell / 2.0, y + kCell + 8, 13,
              {.fill = palette::kInk, .outlineWidth = 0, .maxWidth = kCell - 6.0});
        label(cr, size, x + kCell / 2.0, y + kCell + 22, 11, {.fill = palette::kGrey, .outlineWidth = 0});
    }
    std::string error;
    if (!writePng(file, sheet.toImage(), &error)) {
        std::fprintf(stderr, "SHEET: cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return ok;
}

} // namespace

// Picture counts from 1; a number outside the catalogue makes at() throw.
bool writeColoringCheck(int picture, const std::string& packDir, const std::string& file) {
    const auto& info = coloringCatalogue().at(static_cast<size_t>(picture - 1));
    Canvas page(kDesignWidth, kDesignHeight);
    cairo_t* cr = page.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    bool ok = true;
    for (size_t r = 0; r < info.regions.size(); ++r) {
        const auto& region = info.regions[r];
        std::string error;
        const auto image =
            decodePng((std::filesystem::path(packDir) / coloringRegionPath(picture, region.name)).string(), &error);
        if (!image) {
            std::fprintf(stderr, "SHEET: cannot read region %s of picture %d: %s\n", region.name.c_str(), picture,
                         error.c_str());
            ok = false;
            continue;
        }
        // Tint as the app does (colour times the white picture), each region its own hue.
        const double hue = std::fmod(r * 0.618034, 1.0) * 6;
        // The hue runs from 0 up to but not including 6, so sector is a valid row of the table.
        // Region 1 has hue 3.708: sector 3, f 0.708, colour (0, 0.292, 1), softened below to
        // (0.25, 0.454, 0.95).
        const int sector = static_cast<int>(hue);
        const double f = hue - sector;
        const double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
        cairo_surface_t* s = surfaceFromImage(*image);
        const double left = region.x - image->width / 2.0;
        // Catalogue positions have y up and cairo has y down: a region at y 400 that is 100 high
        // starts at 768 - 400 - 50 = 318.
        const double top = kDesignHeight - region.y - image->height / 2.0;
        cairo_set_source_rgba(cr, 0.25 + 0.7 * rgb[sector][0], 0.25 + 0.7 * rgb[sector][1], 0.25 + 0.7 * rgb[sector][2],
                              1);
        // The picture's alpha acts as a stencil for the tint, so its transparent pixels leave
        // neighbouring regions untouched.
        cairo_mask_surface(cr, s, left, top);
        cairo_surface_destroy(s);
    }
    std::string error;
    const auto outline = decodePng((std::filesystem::path(packDir) / coloringOutlinePath(picture)).string(), &error);
    if (outline) {
        cairo_surface_t* s = surfaceFromImage(*outline);
        // Drawn after the regions so that the contours lie over the tints and show any
        // misalignment.
        cairo_set_source_surface(cr, s, kOutlineCentreX - outline->width / 2.0,
                                 kDesignHeight - kOutlineCentreY - outline->height / 2.0);
        cairo_paint(cr);
        cairo_surface_destroy(s);
    } else {
        ok = false;
    }
    if (!writePng(file, page.toImage(), &error)) {
        std::fprintf(stderr, "SHEET: cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return ok;
}

int writeContactSheets(const Manifest& manifest, const std::string& packDir, const std::string& sheetDir, int threads) {
    // The row pointers refer into the caller's manifest, which must stay unchanged until the
    // workers have been joined.
    std::map<std::string, std::vector<const ManifestRow*>> folders;
    for (const auto& row : manifest.rows)
        if (row.isPicture())
            folders[folderOf(row.path)].push_back(&row);
    std::error_code ec;
    std::filesystem::create_directories(sheetDir, ec);
    std::vector<std::pair<std::string, std::vector<const ManifestRow*>>> jobs(folders.begin(), folders.end());
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    auto work = [&] {
        // The post-increment hands each index to one worker. The six indexes past the folder jobs
        // are the colouring checks: with 10 folders, 10 to 15 become pictures 1 to 6.
        for (size_t i = next++; i < jobs.size() + 6; i = next++) {
            if (i < jobs.size()) {
                std::string name = jobs[i].first;
                // Flattens the folder into one file name, "a/b" to "a_b", so no subfolders are
                // needed in sheetDir.
                std::replace(name.begin(), name.end(), '/', '_');
                if (writeSheet(jobs[i].first, jobs[i].second, packDir,
                               (std::filesystem::path(sheetDir) / (name + ".png")).string()))
                    ++written;
            } else {
                const int picture = static_cast<int>(i - jobs.size()) + 1;
                if (writeColoringCheck(
                        picture, packDir,
                        (std::filesystem::path(sheetDir) / ("ColoringCheck" + std::to_string(picture) + ".png"))
                            .string()))
                    ++written;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back(work);
    // The workers use this function's locals by reference, so they must finish before it returns
    // and before the count is read.
    for (auto& t : pool)
        t.join();
    return written + writeSongSetPreviews(packDir, sheetDir);
}

} // namespace assets
