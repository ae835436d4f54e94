// The colouring pictures the page places against the list the asset pack is made from: every region the
// catalogue names is a region picture of the pack, placed where the pack drew it to sit under its outline.
#include "games/creative/coloring_book/coloring_book_catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace creative::coloring;

// The check runs from the catalogue to the pack, so a region missing from the catalogue shows up
// only in the total at the end.
TEST(ColoringBookCatalogue, EveryRegionIsAPackRegionPlacedWhereThePackDrewIt) {
    const std::string manifestPath = CREATIVE_ASSET_MANIFEST;
    if (manifestPath.empty()) {
        GTEST_SKIP() << "no asset manifest in this build";
    }
    std::ifstream in(manifestPath);
    ASSERT_TRUE(in) << manifestPath;
    // path -> (kind, description)
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string path, kind, size, description;
        // Four fields split by tabs. The last read has no delimiter and takes the rest of the
        // line; size is read just to step past it. A line with fewer fields is skipped.
        if (std::getline(fields, path, '\t') && std::getline(fields, kind, '\t') && std::getline(fields, size, '\t') &&
            std::getline(fields, description)) {
            rows[path] = {kind, description};
        }
    }
    int checked = 0;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        ASSERT_TRUE(rows.count(outlinePath(picture))) << outlinePath(picture);
        std::map<std::string, int> seen;
        for (const RegionRow& row : pictureRegions(picture)) {
            const std::string path = regionPath(picture, row.name);
            // seen starts afresh for each picture, so this catches a name repeated within one
            // picture.
            EXPECT_EQ(++seen[path], 1) << path << " listed twice";
            const auto it = rows.find(path);
            ASSERT_NE(it, rows.end()) << path << " is not in the pack";
            EXPECT_EQ(it->second.first, "region") << path;
            const std::string& text = it->second.second;
            const auto at = text.find("placed centred at (");
            ASSERT_NE(at, std::string::npos) << path;
            float x = 0, y = 0;
            // sscanf returns how many numbers it converted, so anything but 2 means the position
            // could not be read and x or y would still be 0.
            ASSERT_EQ(std::sscanf(text.c_str() + at, "placed centred at (%f, %f)", &x, &y), 2) << path;
            EXPECT_FLOAT_EQ(row.pos.x, x) << path;
            EXPECT_FLOAT_EQ(row.pos.y, y) << path;
            ++checked;
        }
    }
    // One term for each picture in order, 92 regions in all. A row dropped from or added to the
    // catalogue changes the sum.
    EXPECT_EQ(checked, 12 + 21 + 12 + 12 + 23 + 12);
    // Pictures count from 1, so 0 and 7 lie just outside the range and must give an empty list.
    EXPECT_TRUE(pictureRegions(0).empty());
    EXPECT_TRUE(pictureRegions(7).empty());
}

} // namespace
