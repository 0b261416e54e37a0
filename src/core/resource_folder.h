// Where the files that ship with the programs are: the alphabet library
// vrb.dat, the help book, the legal text and the artwork. In a build folder
// they sit beside the programs; an installed copy keeps them under
// PREFIX/share/verbarium while the programs are in PREFIX/bin. Both are found
// from the running program's own folder, so an install under any prefix, or
// unpacked into a DESTDIR, finds its own files and never another copy's.
#pragma once

#include <filesystem>

namespace vrb {

// The data folder of an install, relative to the folder of its programs
// ("../share/verbarium" for the usual bin and share).
std::filesystem::path installedDataFromPrograms();

// The folder that holds the resources for programs in programFolder: the
// program folder itself when vrb.dat is there (a build folder), else the
// install's data folder when vrb.dat is there, else the program folder
// (then every resource is simply missing, as before).
std::filesystem::path resourceFolder(const std::filesystem::path& programFolder);

}  // namespace vrb
