#include "scan/symbol_reader.h"

namespace vrb {

namespace {

// Tests for the literal comment delimiters, which the symbol reader honours
// whatever their token type.
bool isPair(const std::string& token, char c) {
    return token.size() == 2 && token[0] == c && token[1] == c;
}

bool endsLine(int32_t type) {
    return type == kTokenEndOfLine || isEndOfInput(type);
}

}  // namespace

void SymbolReader::readFurther(Symbol& symbol) {
    for (;;) {
        if (isPair(symbol.token, '(') || symbol.type == kTokenCommentBegin) {
            // A comment ends at its closing delimiter or at the end of the line,
            // whichever comes first; whatever ends it is then returned.
            do {
                scan(symbol);
            } while (!isPair(symbol.token, ')') && symbol.type != kTokenCommentEnd &&
                     !endsLine(symbol.type));
            continue;
        }
        if (symbol.type == kTokenJoin) {
            do {
                scan(symbol);
            } while (!endsLine(symbol.type));
            continue;
        }
        if (symbol.type == kTokenReferenceBegin) {
            scan(symbol);
            if (tally_ != nullptr && !symbol.token.empty()) {
                const unsigned char c = static_cast<unsigned char>(symbol.token[0]);
                if (c >= 'a' && c <= 'z') tally_->refsused[c - 'a' + 'A'] = true;
                if (c >= 'A' && c <= 'Z') tally_->refsused[c] = true;
            }
            while (symbol.type != kTokenReferenceEnd && !endsLine(symbol.type)) scan(symbol);
            if (symbol.type == kTokenReferenceEnd) {
                // A closed reference separates the words on either side.
                symbol.token.assign(1, ' ');
                symbol.value = 0;
                symbol.type = kTokenDot;
                return;
            }
            continue;
        }
        break;
    }
    if (tally_ != nullptr) {
        for (char c : symbol.token) ++tally_->distribution[static_cast<unsigned char>(c)];
        if (isLetterType(symbol.type) && !symbol.token.empty())
            tally_->firstLetters[static_cast<unsigned char>(symbol.token[0])] = true;
    }
}

}  // namespace vrb
