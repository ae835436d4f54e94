// The maker's public pages that the app opens in the system browser. Kept here, in one place, so that a new
// address is a one-line change.
#pragma once

inline constexpr const char* kMakerSocialPageUrl = "https://social.kelvo.example/kelvo";
inline constexpr const char* kMakerMicroblogPageUrl = "https://microblog.kelvo.example/kelvo";
