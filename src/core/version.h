#pragma once

namespace vrb {

inline constexpr const char* kProgramName = "Verbarium";
inline constexpr const char* kVersion = "4.0.9";
inline constexpr int kBuild = 110;
// Name under which options live in the configuration store.
inline constexpr const char* kConfigName = "vrb409";

}  // namespace vrb
