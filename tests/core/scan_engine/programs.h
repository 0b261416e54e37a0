// Program texts and a token collector shared by the automaton and reader tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "scan/automaton.h"

namespace vrb::testing {

// The 27 fixed states that begin every program, with 28 as the first
// generated state, followed by the empty line the generator writes.
inline std::string prologue() {
    std::string text =
        "1: L0 T 2\n2: 28 3 4\n3: S12 1 00\n4: S15 1 00\n5: 28 6 7\n6: S11 T 00\n7: S14 T 00\n";
    const char* classes = "0123456789()<>/+-.#:";
    for (int i = 0; classes[i] != 0; ++i) {
        text += std::to_string(8 + i) + ": S1 T C" + classes[i] + "\n";
    }
    return text + "\n";
}

// Prologue plus generated states and the end line.
inline std::string program(const std::string& states) {
    return prologue() + states + "::\n";
}

struct Token {
    std::string text;
    int32_t value;
    int32_t type;
    bool operator==(const Token&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Token& t) {
    return os << "{\"" << t.text << "\", " << t.value << ", " << t.type << "}";
}

// Scans until type 18 or 19 (included) or until limit tokens.
inline std::vector<Token> scanAll(Automaton& a, int limit = 1000) {
    std::vector<Token> out;
    std::string token;
    int32_t value = 0, type = 0;
    while (limit-- > 0) {
        a.scanToken(token, value, type);
        out.push_back({token, value, type});
        if (type == kTokenEndOfLine || type == kTokenEndOfFile) break;
    }
    return out;
}

}  // namespace vrb::testing
