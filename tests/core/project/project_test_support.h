// Shared helpers of the project tests: a scratch folder, file access and the
// sample project of the round-trip tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "project/project.h"
#include "support/scratch_dir.h"
#include "project/project_file.h"

namespace vrb::testing {


inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// 5 March 2024, 09:07:03.
inline std::tm sampleTime() {
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 124;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    return t;
}

inline ProjectFileStamp sampleStamp() {
    return ProjectFileStamp{"Linux 6.1 x86_64", sampleTime()};
}

// A project exercising every escaped byte class, three reference rows, a
// letter frequency table and a keyword selection. Fields that the file does
// not carry (hint, rmcontext, the font style) hold what reading gives back.
inline Project sampleProject() {
    Project p = newProject({"English", "ABCDE", "abcde", "12345", ""});
    p.title = "My <Project> & \"co\" 'x' \xe9t\xe9";
    p.date = " 5 March 2024";
    p.time = "09:07:03";
    p.os = "Linux 6.1 x86_64";
    p.files = {"/data/texts/a b.txt", "/data/caf\xe9 <x>.txt", "rel/c&d\ttab.txt"};
    p.rcount = 0;

    ScanningRules& r = p.rules;
    r.charset = 204;
    r.fontencoding = 1251;
    r.fontname = "Liberation Mono";
    r.buildvocab = false;
    r.mergecapitals = false;
    r.references = true;
    r.refbegin = "<";
    r.refend = ">";
    r.comments = true;
    r.rmcontext = "1";
    r.begincomment = "[[";
    r.endcomment = "]]";
    r.eol = "/ //";
    r.join = "=";
    r.endhyphen = "-";
    r.refvalue['A'] = "1";
    r.refmeaning['A'] = "Act <one>";
    r.refvalue['B'] = "";
    r.refmeaning['B'] = "Book & \xfc";
    r.refvalue['L'] = "12";
    r.refmeaning['L'] = "line";
    r.refsused['A'] = 1;
    r.refsused['B'] = 1;
    r.others = ".,;\xb7";

    Vocabulary& v = p.vocabulary;
    v.totallinecount = 1234;
    v.totalline = 1234;
    v.wordcount = 5678;
    v.vocabcount = 3;
    v.maxwordwidth = 7;
    v.maxdigits = 4;
    v.distribution['a'] = 10;
    v.distribution[0xe9] = 2;
    v.distribution[255] = 1;
    const std::string words[] = {"a<b", "caf\xe9 au", "x&y"};
    const int32_t freqs[] = {3, 1, 7};
    for (int i = 0; i < 3; ++i) {
        v.words.push_back(words[i]);
        v.frequencies.push_back(freqs[i]);
        v.positions.push_back(i);
        v.selected.push_back(1);
        v.selection.words.push_back(words[i]);
        v.selection.frequencies.push_back(freqs[i]);
        v.selection.positions.push_back(i);
    }
    v.built = true;
    return p;
}

}  // namespace vrb::testing
