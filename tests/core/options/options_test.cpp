#include "options/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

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

// Sets environment variables for one test and puts the old values back.
class Environment {
  public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(OptionsFilePath, ChosenByTheEnvironment) {
    struct Case {
        const char* config;  // VRB_CONFIG_FILE
        const char* xdg;     // XDG_CONFIG_HOME
        const char* home;    // HOME
        const char* file;
    };
    const Case cases[] = {
        // The explicit file wins over everything.
        {"/tmp/somewhere/vrb.ini", "/x/config", "/home/ann", "/tmp/somewhere/vrb.ini"},
        // The base directory of configuration files.
        {nullptr, "/x/config", "/home/ann", "/x/config/verbarium/verbarium.conf"},
        // Empty or unset: the default under the home folder.
        {"", "", "/home/ann", "/home/ann/.config/verbarium/verbarium.conf"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.config/verbarium/verbarium.conf"},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        {nullptr, "config", "/home/ann", "/home/ann/.config/verbarium/verbarium.conf"},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("VRB_CONFIG_FILE", c.config);
        env.set("XDG_CONFIG_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(defaultOptionsFile(), c.file) << (c.xdg ? c.xdg : "(no XDG)");
        EXPECT_EQ(legacyOptionsFile(), std::filesystem::path(c.home) / ".vrb409");
    }
}

class LegacyOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set("VRB_CONFIG_FILE", nullptr);
        env_.set("HOME", dir_.path().c_str());
        env_.set("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    }
    static void put(const std::filesystem::path& path, const std::string& text) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    vrb::testing::ScratchDir dir_;
    Environment env_;
};

TEST_F(LegacyOptions, CarriedOverOnceAndKept) {
    const std::string old = "[options]\nContext=33\nKdot=1\n";
    put(dir_ / ".vrb409", old);
    const std::filesystem::path file = prepareOptionsFile();
    EXPECT_EQ(file, dir_ / "config/verbarium/verbarium.conf");
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(loadOptions(IniOptionStore(file)).context, 33);

    // Later changes go to the new file; the old one is neither changed nor
    // read again, even when it changes itself.
    Options changed;
    changed.context = 12;
    IniOptionStore store(file);
    ASSERT_TRUE(saveOptions(store, changed));
    put(dir_ / ".vrb409", "[options]\nContext=77\n");
    EXPECT_EQ(loadOptions(IniOptionStore(prepareOptionsFile())).context, 12);
    EXPECT_EQ(read(dir_ / ".vrb409"), "[options]\nContext=77\n");
}

TEST_F(LegacyOptions, FirstSaveMakesTheFolder) {
    // A new user: no old file, no ~/.config/verbarium yet.
    const std::filesystem::path file = prepareOptionsFile();
    Options changed;
    changed.context = 41;
    IniOptionStore store(file);
    ASSERT_TRUE(saveOptions(store, changed));
    EXPECT_EQ(loadOptions(IniOptionStore(dir_ / "config/verbarium/verbarium.conf")).context, 41);
}

TEST_F(LegacyOptions, NothingToCarryOrNotAsked) {
    // No old file: nothing is made until options are saved.
    EXPECT_FALSE(std::filesystem::exists(prepareOptionsFile()));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));

    // An old file that is a folder is no options file.
    std::filesystem::create_directory(dir_ / ".vrb409");
    EXPECT_FALSE(std::filesystem::exists(prepareOptionsFile()));
    std::filesystem::remove(dir_ / ".vrb409");

    // With VRB_CONFIG_FILE the user chose the file: the old one is not copied.
    put(dir_ / ".vrb409", "[options]\nContext=33\n");
    env_.set("VRB_CONFIG_FILE", (dir_ / "chosen.ini").c_str());
    EXPECT_EQ(prepareOptionsFile(), dir_ / "chosen.ini");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "chosen.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));
}

}  // namespace
}  // namespace vrb
