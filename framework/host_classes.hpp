// Class paths of the host's service classes, in the slash form the host's method lookup expects.
#pragma once

// Device and app services: rating, mail, store pages, gallery copy.
inline constexpr const char* kCreativeWrapperClass = "com/kelvo/wrapper/CreativeWrapper";
// Analytics.
inline constexpr const char* kFirebaseWrapperClass = "com/kelvo/library/FirebaseWrapper";
