// The part of a project that says how its text files are read and shown:
// font, alphabet rows, delimiters, end-of-line, join and hyphen rules, and
// the reference letters. The scanner generator reads it; the project file
// writes it under "scanningrules".
#pragma once

#include <array>
#include <string>

namespace vrb {

struct ScanningRules {
    // Project font. The core keeps a plain description; the desktop program
    // makes the real font from it.
    std::string fontname = "Courier New";
    int fontsize = 8;
    int fontencoding = 1252;  // Windows code page of the font
    int charset = 0;          // Windows character-set number (0 = ANSI)
    bool fontbold = false;
    bool fontitalic = false;
    bool fontunderline = false;

    bool buildvocab = true;
    bool mergecapitals = true;  // false: separate by capitalization
    std::string map = "0123456";

    // The alphabet: its name and its three rows, position by position.
    std::string alphabet;
    std::string capital;
    std::string smaller;
    std::string codings;
    std::string hint = " ";  // the hint followed by one space; " " when none

    bool references = false;
    std::string refbegin = "<";
    std::string refend = ">";
    bool comments = false;
    std::string begincomment = "((";
    std::string endcomment = "))";
    std::string eol = "/";  // never empty: an empty rule is stored as " "
    std::string join;
    std::string endhyphen;

    std::string sentence;
    std::string rmkey;
    std::string rmcontext;

    // Per byte value: > 0 when that reference letter is in use ('L' always).
    std::array<int, 256> refsused{};
    // Per byte value: the value and meaning texts of a reference letter.
    std::array<std::string, 256> refvalue;
    std::array<std::string, 256> refmeaning;

    // Every byte value 1..255 (ascending, once each) that occurred in the
    // text but never as the first byte of a word.
    std::string others;

    ScanningRules() { refsused['L'] = 1; }
};

}  // namespace vrb
