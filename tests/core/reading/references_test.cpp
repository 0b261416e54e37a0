#include "reading/references.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vrb {
namespace {

constexpr int kLetter = 2;
constexpr int kOther = 0;
constexpr int kEndOfLine = 18;

// A small stand-in for the concordance reader: cuts lines into one token per
// byte ('<' and '>' are the reference delimiters, letters type 2, anything
// else type 0), inserts the end-of-line marker "/" (type 3) and the end of
// line (type 18), and drives References the way the real reader does.
class MiniReader {
  public:
    struct Delivered {
        std::string text;
        int type;
        std::string citation;
        bool selected;
    };

    MiniReader(std::vector<std::string> lines, References& refs) : refs_(refs) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            for (char c : lines[i]) {
                int type = c == '<'   ? References::kReferenceBegin
                           : c == '>' ? References::kReferenceEnd
                           : ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ? kLetter
                                                                                : kOther;
                raw_.push_back({{std::string(1, c), type}, line});
            }
            raw_.push_back({{"/", References::kEndOfLineMarker}, line});
            raw_.push_back({{"", kEndOfLine}, line});
        }
    }

    // The raw token source: reads a new physical line when it moves onto one.
    ReferenceToken next() {
        if (pos_ >= raw_.size()) return {"", References::kEndOfFile};
        const Raw& r = raw_[pos_++];
        if (r.line != line_) {
            line_ = r.line;
            refs_.startLine(line_);
        }
        return r.token;
    }

    // Reads the whole file, as the concordance reader would.
    std::vector<Delivered> readAll() {
        std::vector<Delivered> out;
        NextReferenceToken source = [this] { return next(); };
        while (true) {
            ReferenceToken t = next();
            if (t.type == References::kReferenceBegin) {
                int end = refs_.readReference(source);
                if (end == References::kReferenceEnd) continue;
                t = {"", end};
            }
            if (t.type == References::kEndOfFile) break;
            refs_.countLineEnd(t.text, t.type);
            out.push_back({t.text, t.type, refs_.citation(), refs_.selected()});
        }
        return out;
    }

    bool exhausted() const { return pos_ >= raw_.size(); }

  private:
    struct Raw {
        ReferenceToken token;
        int line;
    };
    References& refs_;
    std::vector<Raw> raw_;
    size_t pos_ = 0;
    int line_ = 0;
};

ReferenceSettings templateOnly(const std::string& t, int maxDigits = 1) {
    ReferenceSettings s;
    s.citationTemplate = t;
    s.maxDigits = maxDigits;
    return s;
}

// The text of the delivered tokens, end-of-line tokens left out.
std::string deliveredText(const std::vector<MiniReader::Delivered>& tokens) {
    std::string s;
    for (const auto& t : tokens) s += t.text;
    return s;
}

// The citation of the first delivered token with this text.
std::string citationOf(const std::vector<MiniReader::Delivered>& tokens, const std::string& text) {
    for (const auto& t : tokens) {
        if (t.text == text) return t.citation;
    }
    ADD_FAILURE() << "no token " << text;
    return {};
}

bool selectedOf(const std::vector<MiniReader::Delivered>& tokens, const std::string& text) {
    for (const auto& t : tokens) {
        if (t.text == text) return t.selected;
    }
    ADD_FAILURE() << "no token " << text;
    return false;
}

TEST(References, BookChapterVerse) {
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("BCV"));
    EXPECT_EQ(refs.citation(), "");  // all letters start as a single blank, trimmed
    MiniReader reader({"<B Gen>", "<C 1>", "<V 1> In the beginning"}, refs);
    auto tokens = reader.readAll();
    EXPECT_EQ(citationOf(tokens, "I"), "Gen 1 1");
    EXPECT_EQ(citationOf(tokens, "g"), "Gen 1 1");
    // Nothing of a reference reaches the reader's output.
    EXPECT_EQ(deliveredText(tokens), "// In the beginning/");
    EXPECT_EQ(refs.value('B'), "Gen");
}

TEST(References, ProjectValuesStartEveryRun) {
    ScanningRules rules;
    rules.refvalue['B'] = "Exo";
    References refs;
    refs.startReferences(rules, templateOnly("BC"));
    EXPECT_EQ(refs.citation(), "Exo");  // C is a blank; trailing blanks trimmed
    EXPECT_EQ(refs.value('C'), " ");
    MiniReader({"<B Gen>"}, refs).readAll();
    EXPECT_EQ(refs.citation(), "Gen");
    refs.startReferences(rules, templateOnly("BC"));
    EXPECT_EQ(refs.citation(), "Exo");
}

TEST(References, BlankLinesCountOnlyAsLineEnds) {
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("L$"));
    MiniReader reader({"a", "", "  ", "b"}, refs);
    auto tokens = reader.readAll();
    EXPECT_EQ(citationOf(tokens, "a"), "1      1");
    // The blank line and the line of blanks add to $ only.
    EXPECT_EQ(citationOf(tokens, "b"), "2      4");
    EXPECT_EQ(refs.lineCounter(), 3);
    EXPECT_EQ(refs.endOfLineCount(), 5);
}

TEST(References, MalformedReferencesAreRemovedAndChangeNothing) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"x<Bx 3>y", "letter not followed by a blank"},
        {"x<1 3>y", "not a letter"},
        {"x<>y", "empty reference"},
        {"x<B>y", "letter without value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScanningRules rules;
        References refs;
        refs.startReferences(rules, templateOnly("C"));
        // The following well-formed reference is still read: a short
        // malformed one must not run on into it.
        MiniReader reader({c.line, "<C 9>z"}, refs);
        auto tokens = reader.readAll();
        EXPECT_EQ(deliveredText(tokens), "xy/z/");
        EXPECT_EQ(refs.value('B'), " ");
        EXPECT_EQ(citationOf(tokens, "z"), "9");
    }
}

TEST(References, ValuesKeepInnerBlanksAndSmallLettersCount) {
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("BC"));
    MiniReader reader({"<b   Song of Songs  >x"}, refs);
    auto tokens = reader.readAll();
    EXPECT_EQ(refs.value('B'), "Song of Songs  ");  // leading blanks skipped, the rest kept
    EXPECT_EQ(citationOf(tokens, "x"), "Song of Songs");
}

TEST(References, UnclosedReferenceSwallowsTheRestOfTheFile) {
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("B"));
    MiniReader reader({"a<B Gen", "more text", "<C 1 b"}, refs);
    auto tokens = reader.readAll();
    EXPECT_EQ(deliveredText(tokens), "a");
    EXPECT_TRUE(reader.exhausted());
    EXPECT_EQ(refs.value('B'), " ");  // an unclosed reference is not taken
    EXPECT_EQ(refs.value('C'), " ");

    // The end of the file met at each step of the reference.
    for (const char* line : {"<", "<B", "<B ", "<Bx 1", "<1 1"}) {
        SCOPED_TRACE(line);
        References r;
        r.startReferences(rules, templateOnly("B"));
        MiniReader m({line}, r);
        EXPECT_EQ(m.next().type, References::kReferenceBegin);
        EXPECT_EQ(r.readReference([&m] { return m.next(); }), References::kEndOfFile);
        EXPECT_TRUE(m.exhausted());
    }
}

TEST(References, LineReferenceSetsTheLineCounter) {
    struct Case {
        const char* value;
        int counter;
    };
    for (const Case& c : {Case{"12b", 12}, Case{"x", 0}, Case{"99999999999", 2147483647}}) {
        SCOPED_TRACE(c.value);
        ScanningRules rules;
        References refs;
        refs.startReferences(rules, templateOnly("L", 2));
        MiniReader({std::string("<L ") + c.value + ">"}, refs).readAll();
        // The end of the line counts on from the referenced number when the
        // line had content; here it had none.
        EXPECT_EQ(refs.lineCounter(), c.counter);
    }
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("L", 2));
    auto tokens = MiniReader({"<L 40>a", "b"}, refs).readAll();
    EXPECT_EQ(citationOf(tokens, "a"), "40");
    EXPECT_EQ(citationOf(tokens, "b"), "41");
}

TEST(References, LineNumberFormat) {
    struct Case {
        bool leadingZero;
        int maxDigits;
        const char* format;
        const char* seven;
        const char* minusSeven;  // the sign goes before the zeros, after the blanks
    };
    const Case cases[] = {
        {true, 3, "%03d", "007", "-07"},
        {false, 3, "%3d", "  7", " -7"},
        {true, 5, "%05d", "00007", "-0007"},
        {false, 0, "%0d", "7", "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ScanningRules rules;
        References refs;
        ReferenceSettings s = templateOnly("LB", c.maxDigits);
        s.leadingZero = c.leadingZero;
        refs.startReferences(rules, s);
        EXPECT_EQ(refs.lineNumberFormat(), c.format);
        MiniReader({"<L 7>"}, refs).readAll();
        EXPECT_EQ(refs.value('L'), c.seven);
        MiniReader({"<L -7>"}, refs).readAll();
        EXPECT_EQ(refs.value('L'), c.minusSeven);
    }
}

TEST(References, TemplateWithEveryField) {
    ScanningRules rules;
    rules.refvalue['A'] = "Hamlet";
    References refs;
    refs.startReferences(rules, templateOnly("~@%#$LAZ", 2));
    refs.setFile(1, "texts/shakespeare\\ham.txt");
    refs.startLine(41);
    refs.renderCitation(false);
    EXPECT_EQ(refs.citation(), "  2 ham.txt texts/shakespeare\\ham.txt     41      1  1 Hamlet");
    refs.countLineEnd("x", kLetter);
    refs.countLineEnd("/", References::kEndOfLineMarker);
    // At a line end '#' names the next physical line.
    EXPECT_EQ(refs.citation(), "  2 ham.txt texts/shakespeare\\ham.txt     42      2  2 Hamlet");
    // An end hyphen at the line end counts a line but not an end-of-line marker.
    refs.startLine(42);
    refs.countHyphenLineEnd();
    EXPECT_EQ(refs.lineCounter(), 3);
    EXPECT_EQ(refs.endOfLineCount(), 2);
    EXPECT_EQ(refs.citation(), "  2 ham.txt texts/shakespeare\\ham.txt     43      2  3 Hamlet");

    refs.startReferences(rules, templateOnly(""));
    EXPECT_EQ(refs.citation(), "");
}

TEST(References, ReferenceInsideALineCitesThatLine) {
    ScanningRules rules;
    References refs;
    refs.startReferences(rules, templateOnly("#V"));
    auto tokens = MiniReader({"a", "b <V 2> c"}, refs).readAll();
    EXPECT_EQ(citationOf(tokens, "a"), "     1");
    EXPECT_EQ(citationOf(tokens, "b"), "     2");
    EXPECT_EQ(citationOf(tokens, "c"), "     2 2");
}

TEST(References, FilterSelectsAndStops) {
    auto filter = std::make_unique<FilterTables>();
    ResetFilters(*filter);
    FilterTable& select = filter->select;
    select.rowCount = 1;
    select.patternOf(0, 'B') = "Gen";
    ScanningRules rules;
    ReferenceSettings s = templateOnly("B#");
    s.filter = filter.get();

    // Filter switched off: every position selected.
    {
        References refs;
        refs.startReferences(rules, s);
        auto tokens = MiniReader({"<B Exo>a"}, refs).readAll();
        EXPECT_TRUE(selectedOf(tokens, "a"));
    }

    filter->filtered = true;
    {
        References refs;
        refs.startReferences(rules, s);
        EXPECT_FALSE(refs.selected());  // B is a blank at the start
        auto tokens = MiniReader({"<B Gen>a", "<B Exo>b", "<B Gen>c"}, refs).readAll();
        EXPECT_TRUE(selectedOf(tokens, "a"));
        EXPECT_FALSE(selectedOf(tokens, "b"));
        EXPECT_TRUE(selectedOf(tokens, "c"));
        EXPECT_FALSE(refs.stopRequested());  // stop table has no rows
    }

    FilterTable& stop = filter->stop;
    stop.rowCount = 1;
    stop.patternOf(0, 'B') = "Exo";
    {
        References refs;
        refs.startReferences(rules, s);
        MiniReader reader({"<B Gen>a", "<B Exo>b"}, refs);
        reader.readAll();
        EXPECT_TRUE(refs.stopRequested());
        refs.startReferences(rules, s);  // a new scan starts clear
        EXPECT_FALSE(refs.stopRequested());
    }

    // A stop table whose rows are all switched off never stops the run.
    stop.rowEnabled.fill(false);
    {
        References refs;
        refs.startReferences(rules, s);
        MiniReader({"<B Gen>a", "<B Exo>b"}, refs).readAll();
        EXPECT_FALSE(refs.stopRequested());
    }
}

TEST(References, LineNumbersAreFilteredAsNumbers) {
    auto filter = std::make_unique<FilterTables>();
    filter->filtered = true;
    ASSERT_TRUE(ApplyFilter("L=2-3", *filter, *std::make_unique<NullHost>()));
    ScanningRules rules;
    ReferenceSettings s = templateOnly("L", 4);  // padded "   2" still reads as 2
    s.filter = filter.get();
    References refs;
    refs.startReferences(rules, s);
    auto tokens = MiniReader({"a", "b", "c", "d"}, refs).readAll();
    std::string selected;
    for (const auto& t : tokens) {
        if (t.type == kLetter && t.selected) selected += t.text;
    }
    EXPECT_EQ(selected, "bc");
}

}  // namespace
}  // namespace vrb
