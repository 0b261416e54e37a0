#include "options/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vrb {
namespace {

class OptionsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                (std::string("vrb_options_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    void put(const std::string& text) {
        std::ofstream file(path_, std::ios::binary | std::ios::trunc);
        file << text;
    }
    std::string contents() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path path_;
};

TEST_F(OptionsFile, EmptyStoreGivesTheDefaults) {
    IniOptionStore store(path_);
    const Options o = loadOptions(store);
    EXPECT_EQ(o, Options{});
    EXPECT_FALSE(o.kdot || o.bold || o.let || o.repeated || o.occFreq || o.leadingZero);
    EXPECT_TRUE(o.whole);
    EXPECT_TRUE(o.citRefs);
    EXPECT_EQ(o.context, 60);
    EXPECT_EQ(o.refSep, ",");
    EXPECT_EQ(o.sepWordlist, ", ");
    EXPECT_EQ(wordlistWidthValue(o.wordlistWidth), 80);
    ASSERT_EQ(optionSpecs().size(), 13u);
    EXPECT_STREQ(optionSpecs()[0].key, "/options/Kdot");
    EXPECT_STREQ(optionSpecs()[11].key, "/options/WordlistWidth");
}

TEST_F(OptionsFile, SaveWritesTheToolkitsFormatAndReadsBack) {
    Options o;
    o.kdot = true;
    o.whole = false;
    o.context = 35;
    o.refSep = " ; ";              // a leading blank needs quotes
    o.sepWordlist = "\"a\\b\"\t";  // quotes, backslash and a tab
    o.wordlistWidth = "132";
    {
        IniOptionStore store(path_);
        ASSERT_TRUE(saveOptions(store, o));
    }
    EXPECT_EQ(contents(),
              "[options]\n"
              "Kdot=1\nBold=0\nLet=0\nRepeated=0\nWhole=0\nContext=35\n"
              "RefSep=\" ; \"\n"
              "OccFreq=0\nCitRefs=1\nLeadingZero=0\n"
              "SepWordlist=\"\\\"a\\\\b\\\"\\t\"\n"
              "WordlistWidth=132\nTranscode=0\n");
    IniOptionStore again(path_);
    EXPECT_EQ(loadOptions(again), o);

    // Saving again replaces the values in place.
    o.bold = true;
    ASSERT_TRUE(saveOptions(again, o));
    EXPECT_EQ(loadOptions(IniOptionStore(path_)), o);
    EXPECT_NE(contents().find("Bold=1\n"), std::string::npos);
    EXPECT_EQ(contents().find("Bold=0"), std::string::npos);
}

TEST_F(OptionsFile, StoredNumbersFollowTheReadingRules) {
    put("; written by hand\n"
        "[options]\n"
        "Kdot=2\n"       // only 1 is true
        "Whole = 2\n"    // blanks around "=" are allowed
        "CitRefs=yes\n"  // not a number: the default (true)
        "Bold=1\r\n"     // CR LF line end
        "Context=150\n"  // kept within 0..100
        "WordlistWidth=0\n"
        "SepWordlist=, \n"  // a trailing blank is part of the value
        "RefSep=\" | \"\n");
    const Options o = loadOptions(IniOptionStore(path_));
    EXPECT_FALSE(o.kdot);
    EXPECT_FALSE(o.whole);
    EXPECT_TRUE(o.citRefs);
    EXPECT_TRUE(o.bold);
    EXPECT_EQ(o.context, 100);
    EXPECT_EQ(o.wordlistWidth, "0");
    EXPECT_EQ(wordlistWidthValue(o.wordlistWidth), 80);
    EXPECT_EQ(o.sepWordlist, ", ");
    EXPECT_EQ(o.refSep, " | ");
    put("[options]\nContext=many\n");
    EXPECT_EQ(loadOptions(IniOptionStore(path_)).context, 60);
}

TEST(WordlistWidth, TakesEightyUnlessANumberOfAtLeastOne) {
    struct Case {
        const char* text;
        int width;
    } cases[] = {{"80", 80},  {"120", 120}, {"1", 1},
                 {"0", 80},   {"-5", 80},   {"", 80},
                 {"abc", 80}, {"12x", 80},  {"99999999999999999999", 80}};
    for (const Case& c : cases) EXPECT_EQ(wordlistWidthValue(c.text), c.width) << c.text;
}

TEST_F(OptionsFile, KeepsOtherGroupsAndComments) {
    put("# comment\n[WxWindows/FontMapper]\nCharsets=x\n\n[options]\nKdot=1\n[other]\nk=v\n");
    {
        IniOptionStore store(path_);
        Options o = loadOptions(store);
        EXPECT_TRUE(o.kdot);
        o.leadingZero = true;
        ASSERT_TRUE(saveOptions(store, o));
    }
    const std::string text = contents();
    EXPECT_EQ(text.rfind("# comment\n[WxWindows/FontMapper]\nCharsets=x\n\n[options]\nKdot=1\n", 0),
              0u);
    EXPECT_NE(text.find("LeadingZero=1\n"), std::string::npos);
    // New entries go to the end of their own group, before the next one.
    EXPECT_NE(text.find("WordlistWidth=80\nTranscode=0\n[other]\nk=v\n"), std::string::npos);
}

TEST(IniEscaping, MatchesTheToolkitsFileConfiguration) {
    struct Case {
        const char* value;
        const char* stored;
    } cases[] = {
        {", ", ", "},                            // trailing blank: no quotes
        {" lead", "\" lead\""},                  // leading blank: quoted
        {"\"q\" x\\y", "\"\\\"q\\\" x\\\\y\""},  // leading quote: quoted, quotes escaped
        {"a\"b\tc\\", "a\"b\\tc\\\\"},           // inner quote stays bare when unquoted
        {"x=y;#z", "x=y;#z"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeIniValue(c.value), c.stored) << c.value;
        EXPECT_EQ(unescapeIniValue(c.stored), c.value) << c.stored;
    }
}

TEST(OptionsFilePath, EnvironmentVariableChoosesTheFile) {
    const char* saved = std::getenv("VRB_CONFIG_FILE");
    std::string restore = saved ? saved : "";
    setenv("VRB_CONFIG_FILE", "/tmp/somewhere/vrb.ini", 1);
    EXPECT_EQ(defaultOptionsFile(), "/tmp/somewhere/vrb.ini");
    unsetenv("VRB_CONFIG_FILE");
    EXPECT_EQ(defaultOptionsFile().filename(), ".vrb409");
    if (saved) setenv("VRB_CONFIG_FILE", restore.c_str(), 1);
}

}  // namespace
}  // namespace vrb
