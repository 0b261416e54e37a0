// Passing over lines that cannot hold a key must not change a concordance:
// random projects full of the awkward spots of the reader (references in
// words, comments over several lines, joins, end hyphens, long lines, NULs,
// CR LF) are run with the switch off and on under many settings, and the
// results documents must be the same to the byte. A few fixed cases pin the
// same spots with readable expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "concordance_test_support.h"
#include "index/index_builder.h"
#include "index/index_planner.h"
#include "index/text_index.h"
#include "wordlist/filtered_word_table.h"

namespace vrb::testing {
namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
bool chance(Rng& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}
template <typename T>
const T& pick(Rng& rng, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(items.size()) - 1))];
}

// ---- Alphabets ----

// The plain Roman alphabet of the fixture, or a richer one: a variant letter
// after O (Ö, coding 2), the digraph CH, an apostrophe that is shown but
// never compared (coding 0), a letter that begins a new word (@, coding 5),
// and "*" and "?" as letters so that key texts can carry wildcards.
void setAlphabet(ScanningRules& r, bool rich) {
    if (rich) {
        r.capital = "ABCDEFGHIJKLMNO\xD6PQRSTUVWXYZCH'@*?";
        r.smaller = "abcdefghijklmno\xF6pqrstuvwxyzch'@*?";
        r.codings = std::string(15, '1') + "2" + std::string(11, '1') + "1^0511";
    } else {
        r.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        r.smaller = "abcdefghijklmnopqrstuvwxyz";
        r.codings = std::string(26, '1');
    }
}

// ---- The project generator ----

const std::vector<std::string> kWords = {
    "love",      "Love",      "LOVE",    "loved",  "lovely",    "glove", "beloved", "clover",
    "firmament", "Firmament", "fir",     "mament", "the",       "The",   "be",      "heaven",
    "earth",     "and",       "was",     "dark",   "in",        "a",     "to",      "ove",
    "chaos",     "CHaos",     "l\xF6ve", "lo've",  "love@love", "lo*",   "x?ove",   "Beloved"};
const std::vector<std::string> kFiller = {"and", "was", "dark", "in", "a", "to", "earth", "x"};
const std::vector<std::string> kPunctuation = {",", ".", ";", ":", "!", "?", "\"", "'", "(", ")"};
const std::vector<std::string> kReferences = {"<B Gen>", "<B Ex>", "<C 12>", "<C 1>", "<V 3>",
                                              "<V 1>",   "<L 40>", "<V 17>", "<C 2>"};
const std::vector<std::string> kBadReferences = {"<>", "<B>", "<1 x>", "< >"};
const std::vector<std::string> kLineEndMarks = {"-", "+", "/"};
const std::vector<std::string> kSplitWords = {"love", "firmament", "beloved", "heaven", "the"};

class ProjectGenerator {
  public:
    // Every third seed makes mostly plain lines without keys, the text that
    // is passed over most, with keys, references and awkward pieces here and
    // there.
    explicit ProjectGenerator(unsigned seed) : rng_(seed), plain_(seed % 3 == 1) {}

    std::vector<std::string> files() {
        std::vector<std::string> out;
        const int count = uniform(rng_, 1, 3);
        for (int i = 0; i < count; ++i) out.push_back(file(i == count - 1));
        return out;
    }

    Rng& rng() { return rng_; }

  private:
    std::string word() { return pick(rng_, kWords); }

    // One piece of an ordinary line.
    std::string piece() {
        if (plain_) {
            const int plain = uniform(rng_, 0, 99);
            if (plain < 80) return pick(rng_, kFiller);
            if (plain < 86) return pick(rng_, kPunctuation);
            if (plain < 92) return pick(rng_, kReferences);
            if (plain < 96) return word();
        }
        const int roll = uniform(rng_, 0, 99);
        if (roll < 55) return word();
        if (roll < 65) return pick(rng_, kPunctuation);
        if (roll < 72) return pick(rng_, kReferences);
        if (roll < 74) return pick(rng_, kBadReferences);
        if (roll < 77) {  // a reference inside a word
            const std::string w = pick(rng_, kSplitWords);
            const std::size_t at = static_cast<std::size_t>(uniform(rng_, 1, 3));
            return w.substr(0, at) + pick(rng_, kReferences) + w.substr(at);
        }
        if (roll < 80) return "/";
        if (roll < 82) return "+";
        if (roll < 84) return "-";
        if (roll < 86) return word() + "-" + word();
        if (roll < 88) return "(( " + word() + " ))";
        if (roll < 90) return std::string(1, '\0');
        if (roll < 92) return "love/love";
        if (!inComment_ && roll < 95) {  // a comment that closes lines later
            inComment_ = true;
            return "((";
        }
        if (inComment_ && roll < 98) {
            inComment_ = false;
            return "))";
        }
        return word();
    }

    std::string ordinaryLine(int pieces) {
        std::string line;
        for (int i = 0; i < pieces; ++i) {
            if (i > 0) {
                const int gap = uniform(rng_, 0, 9);
                line += gap == 0 ? "" : gap == 1 ? "  " : " ";
            }
            line += piece();
        }
        return line;
    }

    std::string longLine(int words) {
        std::string line;
        for (int i = 0; i < words; ++i) {
            if (i > 0) line += ' ';
            // Mostly words that are no key: every key on a long line makes a
            // line entry of the whole line.
            const int roll = uniform(rng_, 0, 999);
            line += roll < 2 ? pick(rng_, kReferences) : roll < 10 ? word() : pick(rng_, kFiller);
        }
        return line;
    }

    // A file as a list of lines, then joined with its line ends.
    std::string file(bool last) {
        std::vector<std::string> lines;
        inComment_ = false;
        const int count = uniform(rng_, 5, 60);
        for (int i = 0; i < count; ++i) {
            const int kind = uniform(rng_, 0, 99);
            if (kind < 60) {
                lines.push_back(ordinaryLine(uniform(rng_, 1, 12)));
            } else if (kind < 68) {
                lines.push_back("");
            } else if (kind < 72) {
                lines.push_back(std::string(static_cast<std::size_t>(uniform(rng_, 1, 8)), ' '));
            } else if (kind < 77) {
                // A word broken by an end hyphen (or a join marker) at the line end.
                const std::string w = pick(rng_, kSplitWords);
                const std::size_t at = static_cast<std::size_t>(uniform(rng_, 1, 3));
                lines.push_back(ordinaryLine(uniform(rng_, 0, 4)) + " " + w.substr(0, at) +
                                (chance(rng_, 0.6) ? "-" : "+ dropped love"));
                lines.push_back(w.substr(at) + " " + ordinaryLine(uniform(rng_, 0, 4)));
            } else if (kind < 82) {
                lines.push_back(ordinaryLine(uniform(rng_, 1, 5)) + pick(rng_, kLineEndMarks));
            } else if (kind < 87) {
                // Many short or blank lines before a key: the left context reaches back.
                const int run = uniform(rng_, 10, 40);
                for (int j = 0; j < run; ++j) {
                    const int k = uniform(rng_, 0, 5);
                    lines.push_back(k < 3 ? "" : k == 3 ? "/" : k == 4 ? " " : word());
                }
                lines.push_back(ordinaryLine(uniform(rng_, 0, 2)) + " love " +
                                ordinaryLine(uniform(rng_, 0, 2)));
            } else if (kind < 89) {
                lines.push_back(longLine(uniform(rng_, 200, 600)));
            } else {
                lines.push_back(pick(rng_, kReferences) + " " + ordinaryLine(uniform(rng_, 1, 6)));
            }
        }
        if (chance(rng_, 0.15)) lines.push_back(longLine(uniform(rng_, 1500, 3500)));
        if (chance(rng_, 0.2)) lines.push_back("love ((" + ordinaryLine(3));  // never closed
        if (!last && chance(rng_, 0.2)) lines.push_back("love <V 3");         // unclosed at the end
        if (last && chance(rng_, 0.2)) lines.push_back("<V 3 love");

        const int ends = uniform(rng_, 0, 3);  // LF, CR LF, mixed, CR
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            const bool final = i + 1 == lines.size();
            if (final && chance(rng_, 0.3)) break;  // the last line without a line end
            if (ends == 0) text += "\n";
            if (ends == 1) text += "\r\n";
            if (ends == 2) text += chance(rng_, 0.5) ? "\r\n" : "\n";
            if (ends == 3) text += chance(rng_, 0.8) ? "\n" : "\r";
        }
        return text;
    }

    Rng rng_;
    bool inComment_ = false;
    bool plain_ = false;
};

// A line over 25,000 characters with keys at both ends and in the middle:
// longer than the token window holds.
std::string overlongLine() {
    std::string line = "love the firmament ";
    while (line.size() < 13000) line += "and was dark ";
    line += "beloved ";
    while (line.size() < 26000) line += "in a earth ";
    return line + "love";
}

// ---- Settings ----

struct Settings {
    ConcordanceKind kind = ConcordanceKind::Kwic;
    bool indexMode = false;
    std::string keyChoice = "Keys";
    std::string modifier = "prefix";
    int context = 60;
};

// The rows each random project is run with; the rest of a request (key
// text, exact, bold, kdot, whole words, ...) is drawn per row.
const std::vector<Settings> kSettingsRows = {
    {ConcordanceKind::Kwic, false, "Keys", "prefix", 60},
    {ConcordanceKind::Kwic, false, "Keys", "word", 0},
    {ConcordanceKind::Kwic, false, "anyKey", "suffix", 41},
    {ConcordanceKind::Kwic, false, "Phrase", "word", 100},
    {ConcordanceKind::Kwic, false, "Series", "anywhere", 1},
    {ConcordanceKind::Kwic, false, "allKeys", "prefix", 60},
    {ConcordanceKind::Kwic, true, "Keys", "anywhere", 60},
    {ConcordanceKind::Kwic, true, "Phrase", "prefix", 41},
    {ConcordanceKind::Line, false, "Keys", "word", 60},
    {ConcordanceKind::Line, false, "anyKey", "anywhere", 60},
    {ConcordanceKind::Line, false, "Phrase", "suffix", 60},
    {ConcordanceKind::Line, false, "Series", "word", 60},
    {ConcordanceKind::Line, true, "allKeys", "anywhere", 60},
    {ConcordanceKind::Line, true, "Keys", "prefix", 100},
};

const std::vector<std::string> kKeyWords = {
    "love", "Love",   "firmament", "lo*", "?ove",    "be",    "the",     "ove", "ve",
    "fir",  "mament", "heaven",    "ch",  "l\xF6ve", "lo've", "fir*ent", "LOVE"};
const std::vector<std::string> kTemplates = {"", "BCV", "#$%@~L"};

std::string kindName(ConcordanceKind kind) {
    return kind == ConcordanceKind::Kwic ? "Kwic" : "Line";
}

std::string describe(const ConcordanceRequest& r) {
    std::ostringstream s;
    s << kindName(r.kind) << (r.indexMode ? " index" : "") << " key \"" << r.keyText << "\" "
      << r.keyChoice << "/" << r.modifier << (r.exact ? " exact" : "") << " context "
      << r.options.context << (r.options.whole ? " whole" : "") << (r.options.bold ? " bold" : "")
      << (r.options.kdot ? " kdot" : "") << (r.options.occFreq ? " occFreq" : "")
      << (r.options.repeated ? " repeated" : "") << (r.options.let ? " let" : "")
      << (r.options.citRefs ? "" : " noCitRefs") << " sort " << static_cast<int>(r.sortOrder)
      << " template \"" << r.citationTemplate << "\""
      << (r.filtered ? " filter \"" + r.filterText + "\"" : "")
      << (r.source == KeySource::KeysTable  ? " keys table"
          : r.source == KeySource::KeyWords ? " keywords"
                                            : "");
    return s.str();
}

class LineSkippingTest : public ConcordanceTest {
  protected:
    struct Outcome {
        std::string body;
        ConcordanceResult result;
        std::vector<std::string> messages;
    };

    Outcome runWith(bool skipping) {
        std::filesystem::remove(request.resultsPath);
        host.messages.clear();
        request.lineSkipping = skipping;
        Outcome o;
        o.body = run();
        o.result = result;
        o.messages = host.messages;
        return o;
    }

    // Runs the request with the switch off and on; any difference fails the
    // test with what is needed to repeat it. Returns the run with skipping.
    Outcome runBoth(const std::string& what) {
        // A run may add the key box's row to the keys table; the second run
        // must start from the same table.
        const std::vector<KeysTableRow> rows = keysTable.rows();
        const Outcome off = runWith(false);
        keysTable.setRows(rows);
        const Outcome on = runWith(true);
        ++runs;
        if (on.result.entryCount > 0) ++runsWithEntries;
        expectSameBody(what, off.body, "off", on.body, "on");
        EXPECT_EQ(off.result.status, on.result.status) << what << "\n  " << describe(request);
        EXPECT_EQ(off.result.summary, on.result.summary) << what << "\n  " << describe(request);
        EXPECT_EQ(off.result.entryCount, on.result.entryCount)
            << what << "\n  " << describe(request);
        EXPECT_EQ(off.result.stopped, on.result.stopped) << what;
        EXPECT_EQ(off.messages, on.messages) << what << "\n  " << describe(request);
        return on;
    }

    // Fails the test when the two results differ, showing both around the
    // first difference, and keeps the project to repeat it.
    void expectSameBody(const std::string& what, const std::string& a, const char* aName,
                        const std::string& b, const char* bName) {
        if (a == b) return;
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        const std::size_t from = at > 80 ? at - 80 : 0;
        ADD_FAILURE() << what << "\n  " << describe(request) << "\n  bodies differ at byte " << at
                      << " (lengths " << a.size() << " " << aName << ", " << b.size() << " "
                      << bName << ")\n  " << aName << ": ..." << a.substr(from, 200) << "\n  "
                      << bName << ": ..." << b.substr(from, 200);
        keepProject(what);
    }

    // Copies the project files of a failing case where they survive the test.
    void keepProject(const std::string& what) {
        const std::filesystem::path keep =
            std::filesystem::temp_directory_path() / "vrb_line_skipping_failure";
        std::filesystem::create_directories(keep);
        for (const std::string& f : project.files) {
            std::error_code ignored;
            std::filesystem::copy_file(f, keep / std::filesystem::path(f).filename(),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        std::printf("%s: project files kept in %s\n", what.c_str(), keep.string().c_str());
    }

    // Writes the generated files of one seed into the project.
    void generateProject(ProjectGenerator& gen, unsigned seed) {
        const std::vector<std::string> texts = gen.files();
        project.files.clear();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string text = texts[i];
            if (seed % 8 == 0 && i == 0) text = overlongLine() + "\n" + text;
            project.files.push_back(
                textFile("s" + std::to_string(seed) + "_" + std::to_string(i) + ".txt", text));
        }
    }

    // Draws the parts of a request that the settings row leaves open.
    void drawRequest(Rng& rng, const Settings& row) {
        request.kind = row.kind;
        request.indexMode = row.indexMode;
        request.keyChoice = row.keyChoice;
        request.modifier = row.modifier;
        request.options = Options{};
        request.options.context = row.context;
        request.keyText.clear();
        const int n = uniform(rng, 1, 3);
        for (int i = 0; i < n; ++i) request.keyText += (i ? " " : "") + pick(rng, kKeyWords);
        request.exact = chance(rng, 0.3);
        request.options.whole = chance(rng, 0.6);
        request.options.bold = chance(rng, 0.5);
        request.options.kdot = chance(rng, 0.25);
        request.options.occFreq = chance(rng, 0.4);
        request.options.repeated = chance(rng, 0.4);
        request.options.let = chance(rng, 0.3);
        request.options.citRefs = chance(rng, 0.85);
        request.sortOrder = static_cast<KwicSortOrder>(uniform(rng, 0, 2));
        request.citationTemplate = pick(rng, kTemplates);
        request.source = KeySource::KeyBox;
        request.filtered = false;
        request.filterText.clear();
    }

    int runs = 0;
    int runsWithEntries = 0;
};

// ---- The cross-check ----

TEST_F(LineSkippingTest, RandomProjectsGiveTheSameResultsWithAndWithoutSkipping) {
    const unsigned seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597};
    for (const unsigned seed : seeds) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        setAlphabet(project.rules, seed % 2 == 1);
        rebuildScanner();
        keysTable.clear();
        generateProject(gen, seed);

        for (std::size_t i = 0; i < kSettingsRows.size(); ++i) {
            drawRequest(rng, kSettingsRows[i]);
            runBoth("seed " + std::to_string(seed) + " row " + std::to_string(i));
        }

        // The reference filter hides the words of passages it does not select.
        drawRequest(rng, kSettingsRows[static_cast<std::size_t>(seed) % kSettingsRows.size()]);
        request.citationTemplate = "BCV";
        request.filtered = true;
        request.filterText = pick(
            rng, std::vector<std::string>{"C=1-11", "B:Gen", "V!=3", "C=12&V=1-5", "B:Ex&C=2"});
        runBoth("seed " + std::to_string(seed) + " filtered");

        // Keys from the keys table (one row per key choice) and from the
        // keyword selection.
        keysTable.clear();
        keysTable.addKeysTableRow("Keys", "word", "love");
        keysTable.addKeysTableRow("Phrase", "prefix", "the fir");
        keysTable.addKeysTableRow("allKeys", "anywhere", "ove be");
        drawRequest(rng, kSettingsRows[static_cast<std::size_t>(seed + 3) % kSettingsRows.size()]);
        request.source = KeySource::KeysTable;
        runBoth("seed " + std::to_string(seed) + " keys table");

        project.rules.mergecapitals = chance(rng, 0.5);
        project.vocabulary.selection.words = {"love", "firmament", "Heaven", "be"};
        project.vocabulary.selection.frequencies = {5, 3, 2, 7};
        project.vocabulary.selection.positions = {0, 1, 2, 3};
        drawRequest(rng, kSettingsRows[static_cast<std::size_t>(seed + 7) % kSettingsRows.size()]);
        request.source = KeySource::KeyWords;
        request.wordOrder = uniform(rng, 0, 5);
        runBoth("seed " + std::to_string(seed) + " keywords");
        project.vocabulary.selection = {};
        project.rules.mergecapitals = true;
    }
    // Equal empty documents prove little: most runs must find something.
    EXPECT_GT(runsWithEntries, runs / 2) << runsWithEntries << " of " << runs;
}

// ---- Fixed cases ----

TEST_F(LineSkippingTest, WordsBrokenByReferencesAndLineEndsAreFound) {
    project.files = {textFile("f.txt",
                              "<V 1> and the\n"
                              "<V 2> fir<V 3>mament was\n"
                              "dark\n\n\n"
                              "<V 4> in the fir-\n"
                              "mament\n"
                              "the end\n")};
    request.citationTemplate = "V";
    request.keyText = "firmament";
    request.modifier = "word";
    request.indexMode = true;
    request.options.refSep = " ";
    const Outcome index = runBoth("index");
    // The reference inside the word leaves it whole; the hyphenated word is
    // found on its first line.
    EXPECT_EQ(index.result.entryCount, 2);
    EXPECT_EQ(index.body, "firmament<BR></BR>\n2&nbsp;4&nbsp;");

    request.indexMode = false;
    request.kind = ConcordanceKind::Line;
    request.options.bold = true;
    const Outcome lines = runBoth("line");
    EXPECT_EQ(lines.result.entryCount, 2);
    EXPECT_NE(lines.body.find("\n2&nbsp;&nbsp;<B>firmament</B>&nbsp;was<BR>"), std::string::npos)
        << lines.body;
    EXPECT_NE(lines.body.find("\n4&nbsp;&nbsp;in&nbsp;the&nbsp;<B>firmament</B><BR>"),
              std::string::npos)
        << lines.body;
}

TEST_F(LineSkippingTest, KeysInCommentsAreNotFound) {
    std::string text = "love ((\n";
    for (int i = 0; i < 30; ++i) text += "love in a comment\n";
    text += "still love )) love\n((love)) and\n(( never closed love\nlove\n";
    project.files = {textFile("c.txt", text)};
    request.citationTemplate = "L";
    request.keyText = "love";
    request.modifier = "word";
    request.indexMode = true;
    const Outcome o = runBoth("comments");
    EXPECT_EQ(o.body, "love<BR></BR>\n1,32,");
    EXPECT_EQ(o.result.entryCount, 2);
}

TEST_F(LineSkippingTest, LeftContextReachesBackOverBlankLines) {
    request.citationTemplate = "";
    request.keyText = "love";
    request.options.context = 100;
    request.options.whole = false;
    for (const int blank : {3, 30}) {
        std::string text = "alpha beta\n";
        for (int i = 0; i < blank; ++i) text += "\n";
        text += "love omega\n";
        project.files = {textFile("b" + std::to_string(blank) + ".txt", text)};
        const Outcome o = runBoth(std::to_string(blank) + " blank lines");
        ASSERT_EQ(o.result.entryCount, 1);
        // Every line end before the key shows as one end-of-line marker.
        const std::string markers(static_cast<std::size_t>(blank + 1), '/');
        EXPECT_NE(o.body.find("&nbsp;alpha&nbsp;beta" + markers + "love&nbsp;omega/<BR>"),
                  std::string::npos)
            << o.body;
    }
}

// A key on nearly every line: skipping is given up after some thousand
// lines, in the middle of the run, and the results stay the same; a rare key
// in a long text is passed over to and found with its context.
TEST_F(LineSkippingTest, LongTextsWithFrequentAndRareKeys) {
    request.citationTemplate = "BCV";
    std::string text;
    for (int i = 1; i <= 5000; ++i) {
        text += "<C " + std::to_string(i) + "> ";
        text += i % 1000 == 999 ? "a firmament b\n" : i % 50 == 0 ? "nothing here\n" : "the love\n";
    }
    project.files = {textFile("long.txt", text)};
    for (const char* key : {"love", "firmament"}) {
        for (const ConcordanceKind kind : {ConcordanceKind::Kwic, ConcordanceKind::Line}) {
            request.keyText = key;
            request.kind = kind;
            const Outcome o =
                runBoth(std::string(key) + (kind == ConcordanceKind::Kwic ? " kwic" : " line"));
            EXPECT_EQ(o.result.entryCount, std::string(key) == "love" ? 4895 : 5) << key;
        }
    }
    request.keyText = "firmament";
    request.kind = ConcordanceKind::Kwic;
    const Outcome o = runBoth("firmament context");
    EXPECT_NE(o.body.find("3999&nbsp;"), std::string::npos) << o.body.substr(0, 400);
    EXPECT_NE(
        o.body.find("&nbsp;the&nbsp;love/&nbsp;a&nbsp;firmament&nbsp;b/&nbsp;nothing&nbsp;here/"),
        std::string::npos)
        << o.body.substr(0, 400);
}

// Files that are not single bytes (UTF-16 both ways, UTF-8 with its mark)
// are judged from the characters in the automaton instead of the bytes.
TEST_F(LineSkippingTest, DecodedFilesGiveTheSameResults) {
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        text += "<V " + std::to_string(i) + "> ";
        text += i % 37 == 0 ? "the love of it\n" : "a plain line here\n";
    }
    auto utf16 = [&](bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : text) {
            out += little ? std::string{c, '\0'} : std::string{'\0', c};
        }
        return out;
    };
    const std::pair<const char*, std::string> files[] = {
        {"le.txt", utf16(true)}, {"be.txt", utf16(false)}, {"u8.txt", "\xEF\xBB\xBF" + text}};
    request.citationTemplate = "V";
    request.keyText = "love";
    for (const auto& [name, bytes] : files) {
        project.files = {textFile(name, bytes)};
        for (const ConcordanceKind kind : {ConcordanceKind::Kwic, ConcordanceKind::Line}) {
            request.kind = kind;
            const Outcome o = runBoth(name);
            EXPECT_EQ(o.result.entryCount, 8) << name;
            EXPECT_NE(o.body.find("296"), std::string::npos) << name;
        }
    }
}

// ---- Runs through the positional index ----

// An index made of the same random projects must give the results of a scan
// of all the text, to the byte. Blocks are made tiny so that runs leave many
// of them unread and start again from their checkpoints.
class IndexCrossCheckTest : public LineSkippingTest {
  protected:
    std::string indexPath() const { return (dir / "p.vrbi").string(); }

    void buildIndex(int64_t blockBytes) {
        ReaderFiles files;
        files.files = project.files;
        TextIndex index;
        ASSERT_TRUE(buildTextIndex(scanner, project.rules, files, index, nullptr, blockBytes));
        ASSERT_TRUE(writeTextIndex(indexPath(), index));
    }

    // The random project of seed, and its index of blocks of blockBytes.
    void makeIndexedProject(ProjectGenerator& gen, unsigned seed, int64_t blockBytes) {
        setAlphabet(project.rules, seed % 2 == 1);
        rebuildScanner();
        keysTable.clear();
        generateProject(gen, seed);
        buildIndex(blockBytes);
    }

    // The full scan (no skipping, no index) against the run with the index.
    Outcome runIndexedAndFull(const std::string& what) {
        const std::vector<KeysTableRow> rows = keysTable.rows();
        request.indexPath = indexPath();
        request.useIndex = false;
        const Outcome full = runWith(false);
        keysTable.setRows(rows);
        request.useIndex = true;
        const Outcome indexed = runWith(true);
        ++runs;
        if (indexed.result.entryCount > 0) ++runsWithEntries;
        jumped += indexed.result.linesJumped;
        expectSameBody(what, full.body, "full", indexed.body, "indexed");
        EXPECT_EQ(full.result.status, indexed.result.status) << what;
        EXPECT_EQ(full.result.summary, indexed.result.summary)
            << what << "\n  " << describe(request);
        EXPECT_EQ(full.result.entryCount, indexed.result.entryCount) << what;
        EXPECT_EQ(full.messages, indexed.messages) << what;
        if (expectIndex && indexed.result.status == ConcordanceRunStatus::Done) {
            EXPECT_TRUE(indexed.result.indexUsed) << what;
        }
        return indexed;
    }

    // The filtered word count of the fixture's filter tables read in full
    // and with the index: the same words, counts and stop.
    FilteredCount countIndexedAndFull(const std::string& what, const std::string& letters) {
        const FilteredCountSources sources{project, scanner, automaton, filter, host};
        FilteredCountSettings settings;
        settings.referenceLetters = letters;
        const FilteredCount full = countFilteredWords(sources, settings);
        settings.indexPath = indexPath();
        const FilteredCount indexed = countFilteredWords(sources, settings);
        EXPECT_EQ(full.table.words, indexed.table.words) << what << " letters " << letters;
        EXPECT_EQ(full.table.frequencies, indexed.table.frequencies) << what;
        EXPECT_EQ(full.tokens, indexed.tokens) << what;
        EXPECT_EQ(full.stopped, indexed.stopped) << what;
        EXPECT_FALSE(full.indexUsed) << what;
        ++counts;
        if (indexed.indexUsed) ++countsIndexed;
        countJumped += indexed.linesJumped;
        if (full.table.words != indexed.table.words) keepProject(what);
        return indexed;
    }

    // Sets the fixture's filter: the select expression and a stop table of
    // one row testing one letter (none for letter 0).
    void setFilter(const std::string& select, char stopLetter = 0, int32_t stopKind = 0,
                   const std::string& stopPattern = "") {
        ASSERT_TRUE(prepareFilter(select, filter, host)) << select;
        if (stopLetter == 0) return;
        filter.stop.rowCount = 1;
        filter.stop.rowEnabled[0] = true;
        filter.stop.kindOf(stopLetter) = stopKind;
        filter.stop.patternOf(0, stopLetter) = stopPattern;
    }

    // The generator run of the request under the fixture's filter tables
    // (select and stop), read in full and through the index: the same body
    // and entry count, and the index found sound. The page run always
    // resets the stop table, so the generator is driven here as the page
    // run drives it.
    void generateIndexedAndFull(const std::string& what) {
        TextIndex index;
        ASSERT_EQ(loadTextIndex(indexPath(), index), IndexStatus::Ok) << what;
        ASSERT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
        GeneratorInputs inputs;
        inputs.rules = &project.rules;
        inputs.scanner = &scanner;
        inputs.automaton = &automaton;
        inputs.files.files = project.files;
        ASSERT_EQ(validateTextIndex(index, scanner, project.rules, inputs.files), IndexStatus::Ok)
            << what;
        inputs.filter = &filter;
        inputs.workFile = request.workPath;
        GeneratorKeys keys;
        const MatchingForm form(scanner, request.exact,
                                variantMapping(request.options.let, request.exact, false));
        keys.words = splitKeyText(request.keyText, form, automaton);
        keys.keyChoice = request.keyChoice;
        keys.modifier = request.modifier;
        keys.exact = request.exact;
        GeneratorSettings settings = GeneratorSettings::fromOptions(request.options);
        settings.sortOrder =
            request.kind == ConcordanceKind::Kwic ? request.sortOrder : KwicSortOrder::AsItOccurs;
        settings.citationTemplate = request.citationTemplate;
        auto generate = [&](int64_t& jumpedLines) {
            ConcordanceGenerator generator(host, stop);
            int entries = 0;
            std::size_t longest = 0;
            std::ostringstream out;
            generator.run(request.kind, inputs, keys, settings, request.indexMode, entries, longest,
                          out);
            jumpedLines = generator.linesJumped();
            return std::make_pair(entries, out.str());
        };
        int64_t none = 0;
        const auto full = generate(none);
        EXPECT_EQ(none, 0) << what;
        IndexPlanner planner(index);
        inputs.planner = &planner;
        host.progressLabels.clear();
        int64_t jumpedLines = 0;
        const auto indexed = generate(jumpedLines);
        // A plan the index could not give sound would read all the text and
        // say so.
        EXPECT_EQ(std::find(host.progressLabels.begin(), host.progressLabels.end(),
                            indexFallbackNote(IndexStatus::Damaged)),
                  host.progressLabels.end())
            << what;
        lastGeneratedJumped = jumpedLines;
        filteredJumped += jumpedLines;
        ++filteredRuns;
        if (full.first > 0) ++filteredRunsWithEntries;
        EXPECT_EQ(full.first, indexed.first) << what << "\n  " << describe(request);
        expectSameBody(what, full.second, "full", indexed.second, "indexed");
        lastGeneratedEntries = indexed.first;
    }

    int64_t jumped = 0;
    bool expectIndex = true;
    // Generator runs under select and stop tables (generateIndexedAndFull).
    int filteredRuns = 0;
    int filteredRunsWithEntries = 0;
    int64_t filteredJumped = 0;
    int64_t lastGeneratedJumped = 0;
    int lastGeneratedEntries = 0;
    int counts = 0;
    int countsIndexed = 0;
    int64_t countJumped = 0;
};

// Select and stop tables for the filtered word count: letters that change
// on nearly every line (V), now and then (C) or rarely (B), a stop table
// alone, and filters that test the line counter (L), which the index cannot
// decide.
struct CountFilter {
    const char* select;
    char stopLetter;
    int32_t stopKind;
    const char* stopPattern;
};
const std::vector<CountFilter> kCountFilters = {
    {"C=1-11", 0, 0, ""},
    {"V!=3", 'V', kFilterFormula, "17"},
    {"B:Ex&C=2", 'C', kFilterPattern, "12"},
    {"B:Gen", 0, 0, ""},
    {"", 'B', kFilterPattern, "Ex"},
    {"C=2", 'V', kFilterNotFormula, "1-100"},
    {"L=1-30", 0, 0, ""},
    {"B:Ex", 'L', kFilterFormula, "40"},
};
const std::vector<std::string> kCountTemplates = {"BCV", "CV", "VCB#L", "#$%@~L", "B"};

TEST_F(IndexCrossCheckTest, RandomProjectsGiveTheSameResultsWithTheIndex) {
    const unsigned seeds[] = {1, 2, 3, 4, 7, 10, 13, 16, 21, 34, 55, 89, 144, 233, 377, 610};
    const int64_t blockSizes[] = {1, 16, 64, 300};
    int64_t filteredPageJumped = 0;
    for (const unsigned seed : seeds) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        makeIndexedProject(gen, seed, blockSizes[seed % 4]);
        const std::string name = "seed " + std::to_string(seed);

        for (std::size_t i = 0; i < kSettingsRows.size(); ++i) {
            drawRequest(rng, kSettingsRows[i]);
            runIndexedAndFull(name + " row " + std::to_string(i));
        }

        // Page runs under the reference filter: KWIC, Line and Index runs
        // of every Key Choice read the blocks the filter may let a key
        // through in, with the text around them.
        for (std::size_t i = seed % 3; i < kSettingsRows.size(); i += 3) {
            drawRequest(rng, kSettingsRows[i]);
            request.citationTemplate = pick(rng, kCountTemplates);
            request.filtered = true;
            request.filterText =
                pick(rng, std::vector<std::string>{"C=1-11", "V!=3", "B:Ex&C=2", "B:Gen", "C=2"});
            filteredPageJumped +=
                runIndexedAndFull(name + " filtered row " + std::to_string(i)).result.linesJumped;
        }

        for (std::size_t i = 0; i < kCountFilters.size(); ++i) {
            const CountFilter& f = kCountFilters[i];
            setFilter(f.select, f.stopLetter, f.stopKind, f.stopPattern);
            const std::string letters = pick(rng, kCountTemplates);
            countIndexedAndFull(name + " count filter " + std::to_string(i), letters);
            // The same tables under concordance runs.
            drawRequest(rng, kSettingsRows[(seed + i) % kSettingsRows.size()]);
            request.citationTemplate = letters;
            generateIndexedAndFull(name + " generated filter " + std::to_string(i));
        }
        filter = FilterTables();

        keysTable.clear();
        keysTable.addKeysTableRow("Keys", "word", "love");
        keysTable.addKeysTableRow("Phrase", "prefix", "the fir");
        keysTable.addKeysTableRow("allKeys", "anywhere", "ove be");
        drawRequest(rng, kSettingsRows[static_cast<std::size_t>(seed + 3) % kSettingsRows.size()]);
        request.source = KeySource::KeysTable;
        runIndexedAndFull(name + " keys table");
        // Each row of the table plans its own reading under the filter.
        request.filtered = true;
        request.filterText = "B:Gen";
        request.citationTemplate = "BCV";
        runIndexedAndFull(name + " keys table filtered");

        project.rules.mergecapitals = chance(rng, 0.5);
        project.vocabulary.selection.words = {"love", "firmament", "Heaven", "be"};
        project.vocabulary.selection.frequencies = {5, 3, 2, 7};
        project.vocabulary.selection.positions = {0, 1, 2, 3};
        drawRequest(rng, kSettingsRows[static_cast<std::size_t>(seed + 7) % kSettingsRows.size()]);
        request.source = KeySource::KeyWords;
        request.wordOrder = uniform(rng, 0, 5);
        runIndexedAndFull(name + " keywords");
        request.filtered = true;
        request.filterText = "C=1-11";
        request.citationTemplate = "CV";
        runIndexedAndFull(name + " keywords filtered");
        project.vocabulary.selection = {};
        project.rules.mergecapitals = true;
    }
    EXPECT_GT(runsWithEntries, runs / 2) << runsWithEntries << " of " << runs;
    // The runs did leave text unread: the index was not merely loaded.
    EXPECT_GT(jumped, 1000);
    EXPECT_GT(countsIndexed, counts / 8) << countsIndexed << " of " << counts;
    EXPECT_GT(countJumped, 1000);
    // Most of these projects are shorter than the token window, so a stop
    // table that passes anywhere stops their runs before the first entry.
    EXPECT_GT(filteredRunsWithEntries, filteredRuns / 8)
        << filteredRunsWithEntries << " of " << filteredRuns;
    EXPECT_GT(filteredJumped, 1000);
    EXPECT_GT(filteredPageJumped, 1000);
}

// A KWIC or Line run of one key group in the order found, whose keys stand
// in most blocks, reads a long text in two halves at once. Forced here on the random
// projects with every option drawn: where the second half starts (its left
// context, references, comments and joins) and where the first half ends
// (the right context across the middle) must give the bytes of one scan.
TEST_F(IndexCrossCheckTest, RunsReadInTwoHalvesGiveTheSameResults) {
    const unsigned seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 16, 21, 34, 55, 89, 144};
    // Blocks of a few lines each: keys stand in most of them.
    const int64_t blockSizes[] = {40, 100, 200, 300};
    // Keys found in most blocks: letters most words hold, and a few words.
    const std::vector<std::string> keys = {"e", "a", "o", "d", "r", "the", "love", "?ove"};
    const std::vector<std::string> modifiers = {"anywhere", "anywhere", "prefix", "suffix"};
    request.halvesFrom = 0;
    int halves = 0;
    for (const unsigned seed : seeds) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        makeIndexedProject(gen, seed, blockSizes[seed % 4]);
        for (int i = 0; i < 9; ++i) {
            const bool any = i % 3 == 2;
            // Line entries: the first half's last line and the second
            // half's first may repeat each other.
            const ConcordanceKind kind = i >= 6 ? ConcordanceKind::Line : ConcordanceKind::Kwic;
            drawRequest(rng, Settings{kind, false, any ? "anyKey" : "Keys", pick(rng, modifiers),
                                      uniform(rng, 0, 100)});
            if (kind == ConcordanceKind::Line) request.options.occFreq = false;
            request.keyText = pick(rng, keys);
            if (any) request.keyText += " " + pick(rng, keys);
            request.sortOrder = KwicSortOrder::AsItOccurs;
            const std::string what = "seed " + std::to_string(seed) + " run " + std::to_string(i);
            if (runIndexedAndFull(what).result.readInHalves) ++halves;
        }
    }
    EXPECT_GT(runsWithEntries, runs / 2) << runsWithEntries << " of " << runs;
    EXPECT_GT(halves, runs / 3) << halves << " of " << runs;
}

// The filtered count of a long text reads only the passages the filter
// selects, and nothing after the stop table ends the run; a letter that
// changes and changes back inside a block still counts as a change.
TEST_F(IndexCrossCheckTest, FilteredCountsReadOnlyTheSelectedPassages) {
    std::string text;
    for (int c = 1; c <= 12; ++c) {
        text += "<B " + std::string(c <= 8 ? "Gen" : "Ex") + "> <C " + std::to_string(c) + ">\n";
        for (int v = 1; v <= 250; ++v) {
            text += "<V " + std::to_string(v) + "> and the earth was without form and void\n";
            // A passage of Gen inside Ex, closed again on its own line.
            if (c == 10 && v == 120) text += "<B Gen> firmament <B Ex> heaven\n";
        }
    }
    project.files = {textFile("long.txt", text)};
    buildIndex(kIndexBlockBytes);

    struct Case {
        const char* what;
        const char* select;
        char stopLetter;
        const char* stopPattern;
        int64_t jumpedAtLeast;  // lines left unread
    };
    // Two thirds of the text are Gen. Every block where a tested letter
    // changes is read (a chapter's first lines for C). A stop table alone
    // ends the full scan where the indexed count would: the index is not used.
    const std::vector<Case> cases = {
        {"a frequent book", "B:Gen", 0, "", 900},
        {"a rare book", "B:Ex", 0, "", 1900},
        {"one chapter", "C=7", 0, "", 2200},
        {"a passage inside a block", "B:Gen&C=10", 0, "", 2300},
        {"stopped early", "", 'C', "3", -1},
        {"a chapter, then stopped", "C=10", 'C', "11", 1700},
    };
    for (const Case& c : cases) {
        setFilter(c.select, c.stopLetter, kFilterPattern, c.stopPattern);
        const FilteredCount count = countIndexedAndFull(c.what, "BCV");
        EXPECT_EQ(count.indexUsed, c.jumpedAtLeast >= 0) << c.what;
        EXPECT_GE(count.linesJumped, c.jumpedAtLeast) << c.what;
    }
    // The word only the passage of Gen inside Ex holds is counted.
    setFilter("B:Gen&C=10");
    const FilteredCount passage = countIndexedAndFull("the passage", "BCV");
    EXPECT_NE(std::find(passage.table.words.begin(), passage.table.words.end(), "firmament"),
              passage.table.words.end());
}

// Concordances of a long text under the reference filter read the passages
// the filter may let a key through in, with the text around their hits, and
// everything from a window before where the stop table may end the run.
TEST_F(IndexCrossCheckTest, FilteredConcordancesReadOnlyTheSelectedPassages) {
    std::string text;
    for (int c = 1; c <= 12; ++c) {
        // Ex begins inside a word, the one change of B in its block: under
        // B:Gen only "fore" shows.
        text += c == 9 ? std::string("fore<B Ex>most")
                       : "<B " + std::string(c <= 8 ? "Gen" : "Ex") + ">";
        text += " <C " + std::to_string(c) + ">\n";
        for (int v = 1; v <= 250; ++v) {
            text += "<V " + std::to_string(v) + "> and the earth was without form and void\n";
            if (c == 10 && v == 120) text += "<B Gen> firmament <B Ex> heaven\n";
            // A reference inside a word where the selection changes: under
            // B:Gen only "be" shows, a word the index does not hold.
            if (c == 5 && v == 200) text += "be<B Ex>loved, <B Gen> and\n";
            // A phrase's word, then long comments with another word between
            // them: no phrase, however far away its second word stands.
            if (c == 2 && v == 50) {
                text += "the firmament ((\n";
                for (int i = 0; i < 30; ++i) text += "a comment that hides its words from keys\n";
                text += "))\nand ((\n";
                for (int i = 0; i < 30; ++i) text += "a comment that hides its words from keys\n";
                text += ")) heaven\n";
            }
            if (c == 3 && v == 10) text += "firmament heaven\n";
        }
    }
    project.files = {textFile("long.txt", text)};
    buildIndex(256);

    struct Case {
        const char* what;
        ConcordanceKind kind;
        bool indexMode;
        const char* key;
        const char* choice;
        const char* select;
        char stopLetter;
        const char* stopPattern;
        int entries;  // of the full scan
        int64_t jumpedAtLeast;
    };
    const std::vector<Case> cases = {
        {"a rare book", ConcordanceKind::Kwic, false, "earth", "Keys", "B:Ex", 0, "", 1000, 1500},
        {"a passage inside a block", ConcordanceKind::Line, false, "firmament", "Keys",
         "B:Gen&C=10", 0, "", 1, 2400},
        {"a piece of a word", ConcordanceKind::Kwic, false, "be", "Keys", "B:Gen", 0, "", 1, 2400},
        {"a piece of a word where the book changes", ConcordanceKind::Kwic, false, "fore", "Keys",
         "B:Gen", 0, "", 1, 2400},
        // A phrase's further words may lie far ahead, past passages the
        // filter hides: its hits are read with a window of text after them.
        {"a phrase in a rare book", ConcordanceKind::Kwic, false, "the earth", "Phrase", "B:Ex", 0,
         "", 1000, 400},
        {"a phrase over comments", ConcordanceKind::Line, false, "firmament heaven", "Phrase",
         "B:Gen", 0, "", 1, 200},
        // C changes once in each chapter's first block: of those, only the
        // blocks where it becomes 11 or stops being 11 may hold a hit.
        {"a phrase in one chapter", ConcordanceKind::Kwic, false, "the earth", "Phrase", "C=11", 0,
         "", 250, 2000},
        {"an index of one chapter", ConcordanceKind::Line, true, "void", "Keys", "C=3", 0, "", 250,
         2000},
        // Ex begins inside chapter 5 (in a word); the full scan stops when
        // its reader meets it, a window ahead of the scan: every hit of
        // chapter 3 is found first, of chapters 4 and 5 only the first.
        {"a chapter, then stopped", ConcordanceKind::Kwic, false, "earth", "Keys", "C=3", 'B', "Ex",
         250, 150},
        {"stopped inside the chapters", ConcordanceKind::Line, false, "earth", "Keys", "C=4-5", 'B',
         "Ex", -1, 300},
    };
    for (const Case& c : cases) {
        setFilter(c.select, c.stopLetter, kFilterPattern, c.stopPattern);
        request.kind = c.kind;
        request.indexMode = c.indexMode;
        request.keyText = c.key;
        request.keyChoice = c.choice;
        request.modifier = "word";
        request.citationTemplate = "BCV";
        generateIndexedAndFull(c.what);
        if (c.entries >= 0) {
            EXPECT_EQ(lastGeneratedEntries, c.entries) << c.what;
        } else {
            EXPECT_GT(lastGeneratedEntries, 0) << c.what;
            EXPECT_LT(lastGeneratedEntries, 450) << c.what;
        }
        EXPECT_GE(lastGeneratedJumped, c.jumpedAtLeast) << c.what;
    }
}

// A text with a rare key far into it: the run reads little of it.
TEST_F(IndexCrossCheckTest, RareKeysLeaveMostLinesUnread) {
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        text += "<V " + std::to_string(i) + "> and the earth was without form and void\n";
        if (i == 1700) text += "<V 1700a> the firmament of heaven\n";
    }
    project.files = {textFile("long.txt", text)};
    buildIndex(kIndexBlockBytes);
    request.citationTemplate = "V";
    request.keyText = "firmament";
    const Outcome o = runIndexedAndFull("rare key");
    EXPECT_EQ(o.result.entryCount, 1);
    EXPECT_NE(o.body.find("1700a"), std::string::npos) << o.body;
    // Read: the key's block and the one before it (for the left context).
    EXPECT_GT(o.result.linesJumped, 2500);
}

// Line entries without "Repeated" drop a line that repeats the one before
// it with the same citation, also where the second half of a run read in
// halves meets the first; the KWIC heading counts both halves' entries.
TEST_F(IndexCrossCheckTest, HalvesMeetWithoutRepeatsOrLostCounts) {
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "and the earth was without form\n";
    project.files = {textFile("same.txt", text)};
    buildIndex(kIndexBlockBytes);
    request.halvesFrom = 0;
    request.keyText = "the";
    request.modifier = "word";

    request.kind = ConcordanceKind::Line;
    const Outcome line = runIndexedAndFull("repeated lines");
    EXPECT_TRUE(line.result.readInHalves);
    EXPECT_EQ(line.result.entryCount, 1);

    request.kind = ConcordanceKind::Kwic;
    request.options.occFreq = true;
    const Outcome kwic = runIndexedAndFull("kwic counted");
    EXPECT_TRUE(kwic.result.readInHalves);
    EXPECT_EQ(kwic.result.entryCount, 3000);
    EXPECT_EQ(kwic.body.rfind("3000&nbsp;the<BR></BR>", 0), 0u) << kwic.body.substr(0, 80);
}

// An index that no longer belongs to the text is never used: the run reads
// all the text, gives its results and says why in its progress label.
TEST_F(IndexCrossCheckTest, StaleDamagedOrForeignIndexesFallBackToTheFullScan) {
    std::string text;
    for (int i = 1; i <= 400; ++i) text += "<V " + std::to_string(i) + "> and the dark earth\n";
    const std::string path = textFile("t.txt", text);
    project.files = {path};
    request.citationTemplate = "V";
    request.keyText = "love";
    request.modifier = "word";
    request.indexPath = indexPath();
    expectIndex = false;

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* note;
    };
    const std::string original = text;
    const std::vector<Case> cases = {
        // The key written into the text after the build: a stale index would miss it.
        {"text edited",
         [&] { writeFile(path, original.substr(0, 2000) + "love " + original.substr(2000)); },
         "Index out of date: reading all the text"},
        // Same size and time, the first bytes changed.
        {"same size and time",
         [&] {
             const auto time = std::filesystem::last_write_time(path);
             std::string t = original;
             t.replace(0, 9, "<V 1>love");
             writeFile(path, t);
             std::filesystem::last_write_time(path, time);
         },
         "Index out of date: reading all the text"},
        {"truncated",
         [&] {
             const std::string bytes = readFile(indexPath());
             writeFile(indexPath(), bytes.substr(0, bytes.size() / 2));
             writeFile(path, original + "love\n");
         },
         "Index damaged: reading all the text"},
        // A byte of the head (after the 36 bytes of magic, version, sizes
        // and hash). Checkpoints and word blocks have checksums of their
        // own, tested when a run uses them.
        {"a byte flipped",
         [&] {
             std::string bytes = readFile(indexPath());
             bytes[40] = static_cast<char>(bytes[40] ^ 0x20);
             writeFile(indexPath(), bytes);
         },
         "Index damaged: reading all the text"},
        {"another version",
         [&] {
             std::string bytes = readFile(indexPath());
             bytes[8] = static_cast<char>(bytes[8] + 1);
             writeFile(indexPath(), bytes);
         },
         "Index of another version: reading all the text"},
        {"other rules",
         [&] {
             project.rules.eol = "|";
             rebuildScanner();
         },
         "Index out of date: reading all the text"},
    };
    for (const Case& c : cases) {
        writeFile(path, original);
        project.rules.eol = "/";
        rebuildScanner();
        buildIndex(256);
        c.spoil();
        const Outcome o = runIndexedAndFull(c.what);
        EXPECT_FALSE(o.result.indexUsed) << c.what;
        EXPECT_EQ(o.result.linesJumped, 0) << c.what;
        EXPECT_NE(std::find(host.progressLabels.begin(), host.progressLabels.end(), c.note),
                  host.progressLabels.end())
            << c.what;
        host.progressLabels.clear();
    }
    // No index at all: the run is as it always was, and says nothing of it.
    std::filesystem::remove(indexPath());
    const Outcome none = runIndexedAndFull("no index");
    EXPECT_FALSE(none.result.indexUsed);
    for (const std::string& label : host.progressLabels) {
        EXPECT_EQ(label.find("Index"), std::string::npos) << label;
    }
}

// Damage in the blocks of a word shows when a run reads them: that run
// reads all the text.
TEST_F(IndexCrossCheckTest, DamagedWordBlocksAreFoundWhenUsed) {
    std::string text;
    for (int i = 1; i <= 400; ++i) text += "<V " + std::to_string(i) + "> and the dark earth\n";
    project.files = {textFile("t.txt", text)};
    buildIndex(256);
    // The last word met first ("earth") has its blocks at the end of the file.
    std::string bytes = readFile(indexPath());
    bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
    writeFile(indexPath(), bytes);
    request.citationTemplate = "V";
    request.keyText = "earth";
    request.modifier = "word";
    // Plain, and under the reference filter, whose plan reads them too.
    for (const char* filterText : {"", "V=1-200"}) {
        request.filtered = *filterText != '\0';
        request.filterText = filterText;
        host.progressLabels.clear();
        const Outcome o = runIndexedAndFull(std::string("damaged blocks ") + filterText);
        EXPECT_EQ(o.result.entryCount, request.filtered ? 200 : 400) << filterText;
        EXPECT_EQ(o.result.linesJumped, 0) << filterText;
        EXPECT_NE(std::find(host.progressLabels.begin(), host.progressLabels.end(),
                            "Index damaged: reading all the text"),
                  host.progressLabels.end())
            << filterText;
    }
}

// A run lets go of the index's pages once it has planned; what it reads of
// the index after that (the next row of a keys table) comes back from the
// file as it was.
TEST_F(IndexCrossCheckTest, ReleasedIndexPagesReadBackAlike) {
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        text += "<V " + std::to_string(i) + "> and the " + (i % 7 == 0 ? "rare " : "") +
                "dark earth" + (i % 50 == 0 ? " fin" : "") + "\n";
    }
    project.files = {textFile("t.txt", text)};
    buildIndex(256);
    TextIndex index;
    ASSERT_EQ(loadTextIndex(indexPath(), index), IndexStatus::Ok);
    ASSERT_GT(index.blockCount, 100u);
    auto everything = [&index]() {
        std::ostringstream out;
        for (std::size_t w = 0; w < indexWordCount(index); ++w) {
            IndexWord word;
            std::vector<uint32_t> blocks;
            EXPECT_TRUE(indexWordAt(index, w, word) && readPostings(index, w, blocks)) << w;
            out << word.forms[0] << ' ' << word.forms[1] << ' ' << word.forms[2] << ':';
            for (uint32_t b : blocks) out << ' ' << b;
            out << '\n';
        }
        for (std::size_t b = 0; b < index.blockCount; ++b) {
            ReaderCheckpoint c;
            EXPECT_TRUE(indexCheckpoint(index, b, c)) << b;
            out << c.file << ' ' << c.line << ' ' << c.offset << ' ' << c.slots << ' ' << c.sample
                << ' ' << c.references.values['V' - 'A'] << '\n';
        }
        return out.str();
    };
    const std::string before = everything();
    releaseTextIndexPages(index);
    EXPECT_EQ(everything(), before);

    // Keys table rows, each planned after the row before let go of the pages.
    request.source = KeySource::KeysTable;
    keysTable.clear();
    keysTable.addKeysTableRow("Keys", "word", "rare");
    keysTable.addKeysTableRow("Keys", "word", "earth");
    keysTable.addKeysTableRow("Keys", "word", "fin");
    request.citationTemplate = "V";
    const Outcome o = runIndexedAndFull("keys table after release");
    EXPECT_EQ(o.result.entryCount, 3000 / 7 + 3000 + 3000 / 50);
    EXPECT_GT(o.result.linesJumped, 0);
}

// Files read as UTF-16 or UTF-8 are entered at byte offsets too; with the
// Transcode option their characters are converted on the way.
TEST_F(IndexCrossCheckTest, DecodedFilesAreEnteredAtTheirCheckpoints) {
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        text += "<V " + std::to_string(i) + "> ";
        text += i % 37 == 0 ? "the love of it \xC3\xA9\n" : "a plain line here\r\n";
    }
    auto utf16 = [&](bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    const std::pair<const char*, std::string> files[] = {
        {"le.txt", utf16(true)}, {"be.txt", utf16(false)}, {"u8.txt", "\xEF\xBB\xBF" + text}};
    request.citationTemplate = "V";
    request.keyText = "love";
    for (const bool transcode : {false, true}) {
        for (const auto& [name, bytes] : files) {
            project.files = {textFile(name, bytes)};
            request.options.transcode = transcode;
            ReaderFiles readerFiles;
            readerFiles.files = project.files;
            readerFiles.transcodeCodePage = transcode ? project.rules.fontencoding : 0;
            TextIndex index;
            ASSERT_TRUE(buildTextIndex(scanner, project.rules, readerFiles, index, nullptr, 200));
            ASSERT_TRUE(writeTextIndex(indexPath(), index));
            for (const ConcordanceKind kind : {ConcordanceKind::Kwic, ConcordanceKind::Line}) {
                request.kind = kind;
                const Outcome o = runIndexedAndFull(name);
                EXPECT_EQ(o.result.entryCount, 8) << name;
                EXPECT_NE(o.body.find("296"), std::string::npos) << name;
                EXPECT_GT(o.result.linesJumped, 100) << name << (transcode ? " transcoded" : "");
            }
        }
    }
}

// The quick test for runs of quiet characters (kind 0) never passes a
// character of another kind, whatever the shape of the kind table: a few
// loud bytes, many control characters, many bytes above ASCII, or too many
// to list. Lines of every length up to a few blocks of 16, loud bytes at
// every position.
TEST(SkipQuiet, NeverPassesACharacterThatIsNotQuiet) {
    Rng rng(20261214);
    struct Shape {
        const char* name;
        std::vector<int> loud;
        bool usable;
    };
    std::vector<int> controls, upper, many;
    for (int b = 0; b < 0x20; ++b) controls.push_back(b);
    for (int b = 0x80; b < 0x100; b += 3) upper.push_back(b);
    for (int b = 'a'; b <= 'j'; ++b) many.push_back(b);
    std::vector<int> roman = controls;
    roman.push_back('<');
    roman.insert(roman.end(), upper.begin(), upper.end());
    const std::vector<Shape> shapes = {
        {"a reference begin and NUL", {0, '<'}, true},
        {"controls as a range", roman, true},
        {"bytes above ASCII listed", {0, '<', 0x80, 0xE9, 0xFF}, true},
        {"the top and bottom bytes", {0, 0x1F, 0x20, 0x7F, 0x80, 0xFF}, true},
        {"too many to list", many, false},
    };
    for (const Shape& shape : shapes) {
        LineSkipping plan;
        for (int b : shape.loud) plan.kind[static_cast<std::size_t>(b)] = LineSkipping::kSpecial;
        describeLoudBytes(plan);
        EXPECT_EQ(plan.loud.usable, shape.usable) << shape.name;
        for (int round = 0; round < 3000; ++round) {
            const int n = uniform(rng, 0, 70);
            std::vector<unsigned char> line(static_cast<std::size_t>(n));
            for (unsigned char& c : line) {
                // Mostly quiet letters, now and then any byte at all.
                c = static_cast<unsigned char>(chance(rng, 0.05) ? uniform(rng, 0, 255)
                                                                 : uniform(rng, 'k', 'z'));
            }
            const auto size = static_cast<std::size_t>(n);
            const std::size_t from = static_cast<std::size_t>(uniform(rng, 0, n));
            std::size_t firstLoud = from;
            while (firstLoud < size && plan.kind[line[firstLoud]] == 0) ++firstLoud;
            const std::size_t at = skipQuiet(plan.loud, line.data(), from, size);
            ASSERT_GE(at, from) << shape.name;
            ASSERT_LE(at, firstLoud) << shape.name << ", line of " << n << " from " << from;
#if defined(__SSE2__)
            // Blocks of 16 are passed up to the first byte the test flags
            // (a loud byte, or a quiet one inside a range); a shorter rest
            // is left to the byte-by-byte look.
            const LineSkipping::LoudBytes& loud = plan.loud;
            auto flagged = [&](unsigned char b) {
                bool listed = false;
                for (std::size_t k = 0; k < loud.count; ++k) listed |= loud.repeated[k][0] == b;
                return b < loud.below || b >= loud.from || listed;
            };
            std::size_t expected = from;
            if (loud.usable) {
                std::size_t flag = from;
                while (flag < size && !flagged(line[flag])) ++flag;
                const std::size_t block = from + (flag - from) / 16 * 16;
                expected = block + 16 <= size ? flag : block;
            }
            EXPECT_EQ(at, expected) << shape.name << ", line of " << n << " from " << from;
#endif
        }
    }
}

}  // namespace
}  // namespace vrb::testing
