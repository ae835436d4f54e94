// The six colouring pictures. Picture k (1..6) is made of region pictures
// "gfx/SceneGameColoringBooks/Gambar<k>/<name>.png", each placed with its centre at `pos`, and one outline
// "gfx/SceneGameColoringBooks/Gambar<k>/Outline.png". Regions are tested and stacked in index order: index 0 is
// added first, drawn lowest, and wins a tap where regions overlap.
//
// Positions are design units (1024 x 768, origin bottom left).
#pragma once

#include "engine/math.hpp"

#include <array>
#include <span>
#include <string>

namespace creative::coloring {

// One row serves two uses: regionPath() turns name into a file path and setPosisi() places the
// sprite at pos. Both go by row index, so reordering a table changes which region is drawn on top
// and which one takes a tap.
struct RegionRow {
    const char* name = "";
    eng::Vec2 pos;
};

// Raising this does not add a picture by itself: pictureRegions() needs a case for the new number,
// and the matching folder its files.
inline constexpr int kPictureCount = 6;
// The longest region list.
inline constexpr int kMaxRegions = 23;

inline constexpr RegionRow kGambar1[] = {
    {"Awan1", {284, 376}},      {"Awan2", {811, 435}},           {"Awan3", {640, 230}},
    {"Balon3", {478, 464}},     {"Balon4", {553, 464}},          {"Balon2", {445, 456}},
    {"Balon1", {422, 443}},     {"Balon5", {587, 456}},          {"Balon6", {609, 443}},
    {"BalonBawah", {516, 291}}, {"KeranjangBalon1", {516, 253}}, {"KeranjangBalon2", {516, 230}},
};

// The order settles overlaps: MataKanan (index 2) is tested before Kepala (index 15), so it takes
// the tap where both are solid, although Kepala is drawn above it. With Kepala moved ahead,
// MataKanan would lose those taps.
inline constexpr RegionRow kGambar2[] = {
    {"LubangHidungKanan", {558, 399}},
    {"LubangHidungKiri", {597, 398}},
    {"MataKanan", {529, 472}},
    {"MataKiri", {643, 468}},
    {"MulutDalam", {585, 369}},
    {"MulutLuar", {583, 366}},
    {"Hidung", {584, 421}},
    {"TelingaKiriDalam", {716, 525}},
    {"TelingaKananDalam", {452, 518}},
    {"TelingaKiriLuar", {687, 556}},
    {"TelingaKananLuar", {478, 550}},
    {"SayapKiri1", {855, 456}},
    {"SayapKanan1", {303, 446}},
    {"KakiKanan", {473, 206}},
    {"KakiKiri", {679, 205}},
    {"Kepala", {584, 473}},
    {"SayapKanan3", {354, 441}},
    {"SayapKanan2", {389, 369}},
    {"SayapKiri3", {805, 444}},
    {"SayapKiri2", {773, 373}},
    {"Badan", {587, 290}},
};

// A half unit in a centre puts the edges of a picture with an odd pixel size on whole units: one
// 101 wide centred at x 792.5 spans 742 to 843.
inline constexpr RegionRow kGambar3[] = {
    {"Jendela", {700, 405}},
    {"SayapKecil", {512, 427}},
    {"KacaDepan", {823, 435.5f}},
    {"ListTengahPesawat", {639, 412}},
    {"UjungDepanPesawat", {857, 393}},
    {"AwanBelakang", {435, 521}},
    {"AwanDepan", {792.5f, 239}},
    {"BalingbalingPesawatDalam", {751, 332}},
    {"BalingbalingPesawat", {734, 330}},
    {"AtapPesawat", {639, 453}},
    {"Sayap", {677.5f, 381}},
    {"BawahPesawat", {674, 381.5f}},
};

inline constexpr RegionRow kGambar4[] = {
    {"AwanAtas", {494, 283}},
    {"AwanBawah", {331, 194}},
    {"Bulan", {383, 251}},
    {"JendelaAtas", {695, 508.5f}},
    {"JendelaBawah", {668, 404}},
    {"UfoAntena", {708, 561.5f}},
    {"UfoAntenaBulat", {722.5f, 609.5f}},
    {"UfoBagian1", {691.5f, 506.5f}},
    {"UfoBagian2", {676.5f, 453.5f}},
    {"UfoBagian3", {664.5f, 399}},
    {"UfoBagian4", {664.5f, 370}},
    {"UfoBagian5", {654, 326}},
};

// With 23 rows this is the table that sets kMaxRegions.
inline constexpr RegionRow kGambar5[] = {
    {"KacaHelm", {590, 534.5f}},
    {"KerahBaju", {588, 443}},
    {"BintangKanan1", {461, 613.5f}},
    {"BintangKanan2", {783.5f, 347}},
    {"BintangKanan3", {448, 354}},
    {"BintangKiri1", {765.5f, 461}},
    {"BintangKiri2", {376, 491}},
    {"Helm", {590, 523}},
    {"LineKakiKanan", {568, 248}},
    {"LineKakiKiri", {662, 252}},
    {"LenganKanan", {516, 405}},
    {"LenganKiri", {686, 408}},
    {"LineLenganKanan", {517, 405}},
    {"LineLenganKiri", {686, 404}},
    {"SarungTanganKanan", {529, 340}},
    {"SarungTanganKiri", {688, 346}},
    {"Baju", {595, 383}},
    {"PahaKanan", {555, 291}},
    {"PahaKiri", {632, 291}},
    {"Selang", {653.5f, 425}},
    {"SepatuKanan", {585, 218}},
    {"SepatuKiri", {692, 229}},
    {"Tas", {607, 414}},
};

// OvalDalam, OvalTengah and OvalLuar have nearly the same centre, so their order alone decides
// which one answers where their solid pixels overlap.
inline constexpr RegionRow kGambar6[] = {
    {"BintangKanan1", {430, 562.5f}}, {"BintangKanan2", {250.5f, 349}}, {"BintangKiri1", {886, 319}},
    {"BintangKiri2", {812.5f, 245}},  {"LingkaranAtas1", {560, 469}},   {"LingkaranAtas2", {580, 426}},
    {"LingkaranAtas3", {591, 385}},   {"LingkaranBawah1", {619, 293}},  {"LingkaranBawah2", {619, 265}},
    {"OvalDalam", {598, 375}},        {"OvalTengah", {598, 371}},       {"OvalLuar", {598, 360}},
};

// Regions of picture 1..6; empty for any other number.
inline std::span<const RegionRow> pictureRegions(int picture) {
    // The tables differ in length, so the span carries the row count. It points at arrays with
    // static lifetime and stays valid after the call.
    switch (picture) {
    case 1:
        return kGambar1;
    case 2:
        return kGambar2;
    case 3:
        return kGambar3;
    case 4:
        return kGambar4;
    case 5:
        return kGambar5;
    case 6:
        return kGambar6;
    default:
        return {};
    }
}

// The number is not checked here: 3 gives "gfx/SceneGameColoringBooks/Gambar3/", and 0 would give
// a Gambar0 folder.
inline std::string pictureFolder(int picture) {
    return "gfx/SceneGameColoringBooks/Gambar" + std::to_string(picture) + "/";
}
// Picture 2 with "Badan" gives "gfx/SceneGameColoringBooks/Gambar2/Badan.png". The name must not
// be null, since it is appended to a std::string.
inline std::string regionPath(int picture, const char* name) {
    return pictureFolder(picture) + name + ".png";
}
inline std::string outlinePath(int picture) {
    return pictureFolder(picture) + "Outline.png";
}

// Checks kGambar5 alone. If another table grows past 23 rows, kMaxRegions has to rise with it and
// this line has to name that table.
static_assert(std::size(kGambar5) == kMaxRegions);

} // namespace creative::coloring
