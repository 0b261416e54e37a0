#include "resource_folder.h"

#include <system_error>

// Set by the build from its install directories; the usual layout otherwise.
#ifndef VRB_DATA_FROM_PROGRAMS
#define VRB_DATA_FROM_PROGRAMS "../share/verbarium"
#endif

namespace vrb {

namespace {

// The alphabet library marks a resource folder: every copy ships it.
constexpr const char* kMarker = "vrb.dat";

bool holdsResources(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / kMarker, ec);
}

}  // namespace

std::filesystem::path installedDataFromPrograms() {
    return VRB_DATA_FROM_PROGRAMS;
}

std::filesystem::path resourceFolder(const std::filesystem::path& programFolder) {
    if (holdsResources(programFolder)) return programFolder;
    const std::filesystem::path installed =
        (programFolder / installedDataFromPrograms()).lexically_normal();
    if (holdsResources(installed)) return installed;
    return programFolder;
}

}  // namespace vrb
