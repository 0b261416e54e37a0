// Dispersion of keys over the bands of a text: the counts, the bands, the
// agreement with the KWIC concordance, and the picture's content.
#include "analysis/dispersion.h"

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>

#include "core/wordlist_run/run_fixture.h"
#include "draw/cairo_canvas.h"
#include "draw/svg_canvas.h"
#include "pages/pages.h"

// Cairo's text keeps fontconfig's caches for the life of the process; the
// leak checker of the sanitizer build is not to count them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace vrb::testing {
namespace {

// Words in order (capitals merged), numbered along the text:
//   Gen:  0 love 1 the 2 deep 3 Love 4 beloved 5 light 6 the 7 deep 8 lovely
//   Exod: 9 love 10 is 11 here 12 the 13 deep
constexpr const char* kText =
    "<B Gen> <C 1>\n"
    "<V 1> love the deep Love\n"
    "<V 2> beloved light\n"
    "\n"
    "<V 3> the deep lovely\n"
    "<B Exod> <C 1>\n"
    "<V 1> love is here; the deep\n";

class DispersionTest : public RunFixture {
  protected:
    DispersionTest()
        : pages(bench, ScratchPaths{(dir / "c.htm").string(), (dir / "w.htm").string(),
                                    (dir / "list.htm").string(), (dir / "list-html.htm").string(),
                                    (dir / "print.htm").string()}) {}

    void open(const std::string& text = kText) {
        commit(bibleDescription(text));
        pages.concordancePage.citationTemplate = "BCV";
    }

    Dispersion run(const std::string& keys, const std::string& choice = "Keys",
                   const std::string& modifier = "prefix") {
        pages.concordancePage.keyText = keys;
        pages.concordancePage.keyChoice = choice;
        pages.concordancePage.modifier = modifier;
        DispersionRunResult r = runDispersion(pages);
        EXPECT_EQ(r.status, DispersionRunStatus::Done);
        return r.dispersion;
    }

    std::vector<int64_t> words(const Dispersion& d, int row = 0) {
        std::vector<int64_t> out;
        for (const DispersionHit& h : d.hits)
            if (h.row == row) out.push_back(h.word);
        return out;
    }

    Pages pages;
};

TEST_F(DispersionTest, CountsHitsPerBookWithTheirPlacesAndRates) {
    open();
    const Dispersion d = run("love");
    ASSERT_EQ(d.bands.size(), 2u);
    EXPECT_EQ(d.level, 'B');
    EXPECT_EQ(d.bands[0].label, "Gen");
    EXPECT_EQ(d.bands[0].firstWord, 0);
    EXPECT_EQ(d.bands[0].words, 9);
    EXPECT_EQ(d.bands[1].label, "Exod");
    EXPECT_EQ(d.bands[1].firstWord, 9);
    EXPECT_EQ(d.bands[1].words, 5);
    EXPECT_EQ(d.words, 14);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0].label, "love");
    EXPECT_EQ(d.rows[0].counts, (std::vector<int64_t>{3, 1}));  // love Love lovely | love
    EXPECT_EQ(words(d), (std::vector<int64_t>{0, 3, 8, 9}));
    EXPECT_DOUBLE_EQ(d.perMillion(0, 0), 3e6 / 9);
    EXPECT_DOUBLE_EQ(d.perMillion(0, 1), 1e6 / 5);
    // The citation and physical line of each hit, as the KWIC shows them.
    EXPECT_EQ(d.hits[0].citation, "Gen 1 1");
    EXPECT_EQ(d.hits[0].line, 2);
    EXPECT_EQ(d.hits[2].citation, "Gen 1 3");
    EXPECT_EQ(d.hits[2].line, 5);
    EXPECT_EQ(d.hits[3].citation, "Exod 1 1");
    EXPECT_EQ(hitDescription(d, d.hits[3]), "Exod 1 1 (line 7)");
    EXPECT_EQ(d.table(),
              "band\twords\tlove\tlove per million\n"
              "Gen\t9\t3\t333333.33\n"
              "Exod\t5\t1\t200000.00\n");
}

TEST_F(DispersionTest, RowsFollowTheKeyChoice) {
    open();
    struct Case {
        const char* keys;
        const char* choice;
        const char* modifier;
        std::vector<std::string> rows;
        std::vector<std::vector<int64_t>> words;  // per row
    };
    const Case cases[] = {
        // Keys: one row per key word, in key order.
        {"deep love", "Keys", "word", {"deep", "love"}, {{2, 7, 13}, {0, 3, 9}}},
        // anyKey: one row for all of them.
        {"deep love", "anyKey", "word", {"deep love"}, {{0, 2, 3, 7, 9, 13}}},
        // Phrase: the hit is at the phrase's first word.
        {"the deep", "Phrase", "word", {"the deep"}, {{1, 6, 12}}},
        // Series within one physical line, anchored at the first key word.
        {"love here", "Series", "word", {"love here"}, {{9}}},
        // suffix
        {"ly", "Keys", "suffix", {"ly"}, {{8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.keys);
        const Dispersion d = run(c.keys, c.choice, c.modifier);
        ASSERT_EQ(d.rows.size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(d.rows[r].label, c.rows[r]);
            EXPECT_EQ(words(d, static_cast<int>(r)), c.words[r]);
            EXPECT_EQ(d.rows[r].total, static_cast<int64_t>(c.words[r].size()));
        }
    }
}

// Every hit is a citation of the KWIC concordance of the same request.
TEST_F(DispersionTest, HitsEqualTheKwicEntriesForEveryKeyChoice) {
    open(std::string(kText) + "(( love in a comment )) lo-\nve the deep and love\n");
    const std::pair<const char*, const char*> requests[] = {
        {"love", "Keys"},       {"love deep the", "Keys"}, {"lov de", "anyKey"},
        {"the deep", "Phrase"}, {"the love", "allKeys"},   {"love deep", "Series"},
    };
    for (const auto& [keys, choice] : requests) {
        for (const char* modifier : {"prefix", "word", "anywhere", "suffix"}) {
            SCOPED_TRACE(std::string(choice) + " " + modifier + " " + keys);
            const Dispersion d = run(keys, choice, modifier);
            const ConcordanceResult kwic = pages.runConcordance(ConcordanceKind::Kwic);
            ASSERT_EQ(kwic.status, ConcordanceRunStatus::Done);
            EXPECT_EQ(static_cast<int>(d.hits.size()), kwic.entryCount);
        }
    }
}

TEST_F(DispersionTest, KeywordsAndKeysTableRowsAreRowsOfTheirOwn) {
    open();
    // Keywords in the selection row's order (decreasing frequency): one row each.
    Vocabulary& v = bench.project().vocabulary;
    v.selection.words = {"deep", "love"};
    v.selection.frequencies = {3, 3 - 1};
    v.selection.positions = {0, 1};
    pages.selection.wordOrder = 3;
    pages.concordancePage.keyWords = true;
    DispersionRunResult r = runDispersion(pages);
    ASSERT_EQ(r.status, DispersionRunStatus::Done);
    ASSERT_EQ(r.dispersion.rows.size(), 2u);
    EXPECT_EQ(r.dispersion.rows[0].label, "deep");
    EXPECT_EQ(r.dispersion.rows[0].total, 3);
    EXPECT_EQ(r.dispersion.rows[1].label, "love");
    EXPECT_EQ(r.dispersion.rows[1].total, 3);  // whole words: love Love love
    EXPECT_EQ(static_cast<int>(r.dispersion.hits.size()),
              pages.runConcordance(ConcordanceKind::Kwic).entryCount);

    // A keys table: each row runs, with its own Key Choice; the key box joins it.
    pages.concordancePage.keyWords = false;
    pages.concordancePage.useKeysTable = true;
    bench.keysTable().addKeysTableRow("Phrase", "word", "the deep");
    pages.concordancePage.keyText = "here";
    r = runDispersion(pages);
    ASSERT_EQ(r.dispersion.rows.size(), 2u);
    EXPECT_EQ(r.dispersion.rows[0].label, "the deep");
    EXPECT_EQ(r.dispersion.rows[0].total, 3);
    EXPECT_EQ(r.dispersion.rows[1].label, "here");
    EXPECT_EQ(r.dispersion.rows[1].total, 1);
    EXPECT_EQ(static_cast<int>(r.dispersion.hits.size()),
              pages.runConcordance(ConcordanceKind::Kwic).entryCount);
}

TEST_F(DispersionTest, FilesAreTheBandsWithoutAReferenceLevel) {
    ProjectDescription desc = bench.newProjectDescription();
    desc.files = {write("one.txt", "love and war\nlove\n"), write("two.txt", "peace and love\n")};
    desc.projectPath = (dir / "p.vrb").string();
    commit(desc);
    // No letter; no letter; a letter never set; the line counter, which names
    // no part of the text (it made one band per line).
    for (const char* templ : {"", "#@", "B", "L", "@L"}) {
        SCOPED_TRACE(templ);
        pages.concordancePage.citationTemplate = templ;
        const Dispersion d = run("love");
        EXPECT_EQ(d.level, 0);
        ASSERT_EQ(d.bands.size(), 2u);
        EXPECT_EQ(d.bands[0].label, "one.txt");
        EXPECT_EQ(d.bands[0].words, 4);
        EXPECT_EQ(d.bands[1].label, "two.txt");
        EXPECT_EQ(d.bands[1].words, 3);
        EXPECT_EQ(d.rows[0].counts, (std::vector<int64_t>{2, 1}));
    }
}

TEST_F(DispersionTest, FilteredPassagesHaveNoWordsAndRequestsWithoutWordsRunNothing) {
    open();
    pages.selection.filtered = true;
    pages.selection.filterText = "B:Exod";
    const Dispersion d = run("love");
    ASSERT_EQ(d.bands.size(), 1u);
    EXPECT_EQ(d.bands[0].label, "Exod");
    EXPECT_EQ(d.rows[0].counts, (std::vector<int64_t>{1}));

    pages.selection.filterText = "V=";
    pages.concordancePage.keyText = "love";
    EXPECT_EQ(runDispersion(pages).status, DispersionRunStatus::BadFilter);
    pages.selection.filtered = false;
    pages.concordancePage.keyText = ";;";
    EXPECT_EQ(runDispersion(pages).status, DispersionRunStatus::NothingToRun);
}

// A click on a mark shows the entry: every hit finds its own row of the KWIC
// results, which begins with its citation and holds its word.
TEST_F(DispersionTest, EachHitFindsItsEntryInTheKwicResults) {
    open();
    for (KwicSortOrder order : {KwicSortOrder::AsItOccurs, KwicSortOrder::RightContext}) {
        pages.concordancePage.sortOrder = order;
        const Dispersion d = run("deep love", "Keys", "word");
        ASSERT_EQ(pages.runConcordance(ConcordanceKind::Kwic).status, ConcordanceRunStatus::Done);
        ResultRows rows;
        ASSERT_TRUE(rows.read(pages.scratch().concordanceResults));
        std::set<long> seen;
        for (std::size_t i = 0; i < d.hits.size(); ++i) {
            SCOPED_TRACE(i);
            const long row = resultRowOfHit(rows, d, i);
            ASSERT_GE(row, 0);
            const std::string text =
                rows.text(static_cast<std::size_t>(row), static_cast<std::size_t>(row));
            EXPECT_EQ(text.rfind(d.hits[i].citation + " ", 0), 0u) << text;
            EXPECT_NE(text.find(d.rows[static_cast<std::size_t>(d.hits[i].row)].label),
                      std::string::npos);
            seen.insert(row);
        }
        // In the order of the text every hit has a row of its own.
        if (order == KwicSortOrder::AsItOccurs) {
            EXPECT_EQ(seen.size(), d.hits.size());
        }
    }
    // A document of another request does not list them.
    const Dispersion other = run("light");
    ResultRows empty;
    EXPECT_EQ(resultRowOfHit(empty, other, 0), -1);
}

// ---- The picture ----

struct Marks {
    int hits = 0;
    std::vector<std::string> hitTitles;
    std::vector<std::string> bandLabels;
    std::vector<std::string> bandCounts;
    std::vector<std::string> texts;
};

Marks readSvg(const std::string& svg) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(svg.c_str());
    EXPECT_TRUE(parsed) << parsed.description();
    Marks m;
    for (pugi::xpath_node n : doc.select_nodes("//*[@class='hit']")) {
        ++m.hits;
        m.hitTitles.push_back(n.node().child("title").text().get());
    }
    for (pugi::xpath_node n : doc.select_nodes("//*[@class='band-label']"))
        m.bandLabels.push_back(n.node().text().get());
    for (pugi::xpath_node n : doc.select_nodes("//*[@class='band-count']"))
        m.bandCounts.push_back(n.node().text().get());
    for (pugi::xpath_node n : doc.select_nodes("//text")) m.texts.push_back(n.node().text().get());
    return m;
}

std::string svgOf(const Dispersion& d) {
    DispersionLayout layout;
    return draw::renderPicture(
        draw::PictureFormat::Svg,
        [&](draw::Canvas& m) {
            layout = layoutDispersion(d, m, 800);
            return draw::PictureSize{layout.width, layout.height};
        },
        [&](draw::Canvas& c) { drawDispersion(d, layout, c); });
}

TEST_F(DispersionTest, TheSvgHoldsOneMarkPerHitAndTheBandLabels) {
    open();
    const Dispersion d = run("love the", "Keys", "word");
    const Marks m = readSvg(svgOf(d));
    EXPECT_EQ(m.hits, 3 + 3);
    EXPECT_EQ(m.bandLabels, (std::vector<std::string>{"Gen", "Exod"}));
    // Under the marks, each row's count per band: love 2 | 1, the 2 | 1.
    EXPECT_EQ(m.bandCounts, (std::vector<std::string>{"2", "1", "2", "1"}));
    EXPECT_EQ(m.hitTitles.front(), "Gen 1 1 (line 2)");
    // The marks stand where their words are, left to right along the text.
    const DispersionLayout layout = [&] {
        draw::SvgCanvas measure(1, 1);
        return layoutDispersion(d, measure, 800);
    }();
    ASSERT_EQ(layout.hitX.size(), d.hits.size());
    EXPECT_LT(layout.hitX[0], layout.hitX[1]);
    EXPECT_GT(layout.hitX[0], layout.plotLeft);
    EXPECT_LT(layout.hitX.back(), layout.plotRight);
    // A pointer on a mark finds its hit; between rows or far away, none.
    const double y0 = layout.rowTop + layout.rowHeight / 2;
    ASSERT_EQ(d.hits[1].row, 1);  // "the", word 1
    EXPECT_EQ(layout.hitAt(layout.hitX[1], y0 + layout.rowHeight), 1);
    EXPECT_EQ(layout.hitAt(layout.hitX[1], y0), -1);
    EXPECT_EQ(layout.hitAt(layout.hitX[0], y0), 0);
    EXPECT_EQ(layout.hitAt(layout.hitX[0], y0 + 3 * layout.rowHeight), -1);
    // Between the marks, the band under the pointer.
    std::size_t row = 9, band = 9;
    ASSERT_TRUE(layout.bandAt(layout.plotRight - 1, y0 + layout.rowHeight, row, band));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(band, 1u);
    EXPECT_EQ(bandDescriptionBytes(d, row, band), "Exod: the 1 hit, 200000.0 per million words");
    EXPECT_FALSE(layout.bandAt(layout.plotLeft - 1, y0, row, band));
}

TEST_F(DispersionTest, KeysWithoutHitsGiveAPictureThatSaysSo) {
    open();
    const Dispersion d = run("absent");
    EXPECT_EQ(d.rows[0].total, 0);
    const Marks m = readSvg(svgOf(d));
    EXPECT_EQ(m.hits, 0);
    EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), kNoHits), m.texts.end());
    EXPECT_EQ(m.bandLabels.size(), 2u);
}

TEST(DispersionPicture, TheBandLetterIsTheFirstReferenceLetterButTheLineCounter) {
    const std::pair<const char*, char> cases[] = {
        {"BCV", 'B'}, {"L", 0}, {"@L", 0}, {"LB", 'B'}, {"#$%@~", 0}, {"", 0}, {"AS", 'A'},
    };
    for (const auto& [templ, level] : cases) EXPECT_EQ(dispersionLevel(templ), level) << templ;
}

// A corpus of many files, and a key with a hit on every word.
Dispersion manyBands(std::size_t bands, int64_t wordsPerBand) {
    Dispersion d;
    for (std::size_t b = 0; b < bands; ++b) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03zu.txt", b);
        d.bands.push_back(DispersionBand{name, static_cast<int64_t>(b) * wordsPerBand, wordsPerBand});
    }
    d.words = static_cast<int64_t>(bands) * wordsPerBand;
    d.rows = {DispersionRow{"w", std::vector<int64_t>(bands, wordsPerBand), d.words}};
    for (int64_t w = 0; w < d.words; ++w) {
        d.hits.push_back(DispersionHit{0, static_cast<int32_t>(w / wordsPerBand), w, 0, 1, ""});
    }
    return d;
}

TEST(DispersionPicture, NoMoreBandsThanLabelsFitAndOneMarkPerPixelColumn) {
    // 500 files on 800 pixels: consecutive files share a band, each band is
    // labelled, and the title says how they were grouped.
    const Dispersion d = manyBands(500, 40);
    const Marks m = readSvg(svgOf(d));
    DispersionLayout layout = [&] {
        draw::SvgCanvas measure(1, 1);
        return layoutDispersion(d, measure, 800);
    }();
    const double span = layout.plotRight - layout.plotLeft;
    ASSERT_GT(layout.groups(), 1u);
    EXPECT_LE(static_cast<double>(layout.groups()), span / 11 + 1);
    EXPECT_EQ(m.bandLabels.size(), layout.groups());
    char last[32];
    std::snprintf(last, sizeof last, "f%03zu.txt", layout.groupEnd(0) - 1);
    EXPECT_EQ(m.bandLabels.front(), std::string("f000.txt - ") + last);
    std::size_t largest = 0;
    for (std::size_t g = 0; g < layout.groups(); ++g)
        largest = std::max(largest, layout.groupEnd(g) - layout.groupStart[g]);
    const std::string title = "Dispersion over 20000 words, 500 files in " +
                              std::to_string(layout.groups()) + " bands of up to " +
                              std::to_string(largest);
    EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), title), m.texts.end()) << m.texts.front();
    // 20,000 hits, but no more marks than the row has pixel columns.
    EXPECT_LE(static_cast<double>(m.hits), span + 1);
    EXPECT_GT(static_cast<double>(m.hits), span - 2);
    // The band under the pointer is the drawn one, counted whole.
    std::size_t row = 9, band = 9;
    ASSERT_TRUE(layout.bandAt(layout.plotLeft + 1, layout.rowTop + 5, row, band));
    EXPECT_EQ(band, 0u);
    EXPECT_EQ(layout.groupCount(0, 0), 40 * static_cast<int64_t>(layout.groupEnd(0)));
    EXPECT_EQ(layout.groupWords(0), layout.groupCount(0, 0));
    // A few bands keep their own labels and the plain title.
    const Dispersion few = manyBands(3, 10);
    const Marks f = readSvg(svgOf(few));
    EXPECT_EQ(f.bandLabels, (std::vector<std::string>{"f000.txt", "f001.txt", "f002.txt"}));
    EXPECT_NE(std::find(f.texts.begin(), f.texts.end(), "Dispersion over 30 words, 3 bands (files)"),
              f.texts.end());
    EXPECT_EQ(f.hits, 30);
}

TEST(DispersionPicture, LabelsInTheProjectsCodePageBecomeUtf8AndAPngIsMade) {
    Dispersion d;
    d.codePage = 1251;
    d.words = 10;
    d.bands = {DispersionBand{"\xc1\xfb\xf2\xe8\xe5", 0, 10}};  // "Бытие" in CP1251
    d.rows = {DispersionRow{"\xeb\xfe\xe1\xee\xe2\xfc", {1}, 1}};
    d.hits = {DispersionHit{0, 0, 4, 0, 1, "\xc1\xfb\xf2\xe8\xe5 1"}};
    const Marks m = readSvg(svgOf(d));
    EXPECT_EQ(m.bandLabels, (std::vector<std::string>{"Бытие"}));
    EXPECT_EQ(m.hitTitles, (std::vector<std::string>{"Бытие 1 (line 1)"}));
    EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), "любовь"), m.texts.end());

    DispersionLayout layout;
    const std::string png = draw::renderPicture(
        draw::PictureFormat::Png,
        [&](draw::Canvas& c) {
            layout = layoutDispersion(d, c, 600);
            return draw::PictureSize{layout.width, layout.height};
        },
        [&](draw::Canvas& c) { drawDispersion(d, layout, c); });
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace vrb::testing
