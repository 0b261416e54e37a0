// Helpers of the keyword tests: a vocabulary made from its lists, a Roman
// project, fixture paths and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "project/project.h"
#include "scan/vocabulary.h"

namespace vrb::testing {

// words and frequencies in the order given (collation order is the caller's
// business), positions 0..n-1, selected flags as given (may be shorter).
inline Vocabulary makeVocabulary(std::vector<std::string> words, std::vector<int32_t> frequencies,
                                 std::vector<int32_t> selected) {
    Vocabulary v;
    v.words = std::move(words);
    v.frequencies = std::move(frequencies);
    for (std::size_t i = 0; i < v.words.size(); ++i) v.positions.push_back(static_cast<int32_t>(i));
    v.selected = std::move(selected);
    v.vocabcount = static_cast<int32_t>(v.words.size());
    v.built = true;
    return v;
}

// A new project with the plain Roman alphabet and the given text files.
inline Project romanProject(std::vector<std::string> files, bool mergeCapitals) {
    Project project = newProject({"Roman", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                  "abcdefghijklmnopqrstuvwxyz", std::string(26, '1'), ""});
    project.files = std::move(files);
    project.rules.mergecapitals = mergeCapitals;
    return project;
}

inline std::string fixture(const std::string& name) {
    return std::string(VRB_FIXTURES) + "/" + name;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// A fresh folder for one test; names in it come back as strings.
class ScratchFolder : public ScratchDir {
  public:
    ScratchFolder() : ScratchDir("vrb_keywords_") {}
    std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

}  // namespace vrb::testing
