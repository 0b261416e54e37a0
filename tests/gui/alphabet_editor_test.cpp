// The alphabet editor and the KeyPad in a real window: "Based on:" fills
// the rows, counters and grid; the codes box's key filter; OK's messages
// keep the editor open with the user's text; OK hands a digraph alphabet
// and its code page to the project dialog and a project built with it sorts
// as the library's Welsh; Cancel changes nothing; Save writes one block;
// an overwrite-open of a file without blocks leaves "Roman"; the KeyPad
// writes code 200 of CP1251 into a key box and shows the codes on hover.
#include "alphabet/alphabet_editor.h"

#include <wx/fontmap.h>

#include <fstream>
#include <sstream>

#include "alphabet/alphabet_ids.h"
#include "alphabet/character_pages.h"
#include "alphabet/encodings.h"
#include "alphabet/font_choice.h"
#include "alphabet/keypad.h"
#include "gui_test_support.h"
#include "project/alpha_panel.h"
#include "project/vrb_project.h"
#include "scripted_prompts.h"
#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Photograph;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class AlphabetEditorTest : public MainWindowTest {
  protected:
    MyFrame* OpenWithScript() {
        MyFrame* f = Open();
        auto prompts = std::make_unique<ScriptedPrompts>();
        script_ = prompts.get();
        f->Host().SetPrompts(std::move(prompts));
        f->LoadAlphabetLibrary();
        return f;
    }

    // An editor over the frame's library, as the project dialog opens it.
    std::unique_ptr<AlphabetEditorV> Editor(MyFrame* f, const vrb::Alphabet& start) {
        return std::make_unique<AlphabetEditorV>(f, f->Workbench().alphabets(), f->Host(), *script_,
                                                 start, "Liberation Mono", wxFONTENCODING_CP1252,
                                                 true);
    }

    static void Type(wxTextCtrl* box, const std::string& bytes) {
        box->SetValue(ToWx(bytes, wxFONTENCODING_CP1252));  // sends the text event
    }

    ScriptedPrompts* script_ = nullptr;  // owned by the frame's host
};

TEST_F(AlphabetEditorTest, BasedOnRomanFillsTheRowsCountersAndGrid) {
    MyFrame* f = OpenWithScript();
    auto editor = Editor(f, {"English", "", "", "", ""});
    AlphabetEditorV& e = *editor;
    EXPECT_EQ(e.NameBox()->GetValue(), "Custom");
    EXPECT_EQ(e.BasedOn()->GetStringSelection(), "English");
    const int roman = e.BasedOn()->FindString("Roman");
    ASSERT_NE(roman, wxNOT_FOUND);
    e.BasedOn()->SetSelection(roman);
    SendCommand(&e, wxEVT_COMBOBOX, kIdBasedOn);

    EXPECT_EQ(e.CapitalBox()->GetValue(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(e.SmallBox()->GetValue(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(e.CodesBox()->GetValue(), wxString('1', 26));
    EXPECT_TRUE(e.HintBox()->GetValue().StartsWith("Roman:"));
    EXPECT_EQ(e.Counter(0)->GetLabel(), "26");
    EXPECT_EQ(e.Grid()->GetNumberRows(), 36) << "26 positions and ten spare rows";
    EXPECT_EQ(e.Grid()->GetCellValue(25, vrb::kGridPosition), "26");
    EXPECT_EQ(e.Grid()->GetCellValue(25, vrb::kGridCapital), "Z");
    EXPECT_EQ(e.Grid()->GetCellValue(25, vrb::kGridCodes), "1");

    // A digraph: the counters show symbols and characters.
    Type(e.CapitalBox(), "CHA");
    Type(e.SmallBox(), "cha");
    Type(e.CodesBox(), "1^1");
    EXPECT_EQ(e.Counter(0)->GetLabel(), "2/3");
    EXPECT_EQ(e.Counter(2)->GetLabel(), "2/3");
    EXPECT_EQ(e.Grid()->GetNumberRows(), 13);
    EXPECT_NE(e.Explanation()->GetValue().Find("class 1"), wxNOT_FOUND);

    // A grid edit goes back into the row box.
    e.Grid()->SetCellValue(2, vrb::kGridCapital, "B");
    wxGridEvent changed(kIdEditorGrid, wxEVT_GRID_CELL_CHANGED, e.Grid(), 2, vrb::kGridCapital);
    e.Grid()->GetEventHandler()->ProcessEvent(changed);
    Pump();
    EXPECT_EQ(e.CapitalBox()->GetValue(), "CHB");

    // A symbol button writes into the row box that last had the focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS, e.SmallBox()->GetId());
    focus.SetEventObject(e.SmallBox());
    e.SmallBox()->GetEventHandler()->ProcessEvent(focus);
    e.SmallBox()->SetInsertionPointEnd();
    SendCommand(e.Characters()->Button(0xE9), wxEVT_BUTTON, kIdSymbolButton);
    EXPECT_EQ(e.SmallBox()->GetValue(), wxString("cha") + wxUniChar(0xE9));
    EXPECT_EQ(e.Model().smaller, "cha\xE9");
    EXPECT_EQ(e.Counter(1)->GetLabel(), "2/4");

    // The codes box's filter.
    struct Key {
        int code;
        bool passes;
    };
    for (const Key k : {Key{'1', true}, Key{'^', true}, Key{'<', true}, Key{WXK_BACK, true},
                        Key{WXK_LEFT, true}, Key{'7', false}, Key{'a', false}, Key{' ', false}}) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = k.code;
        EXPECT_EQ(CodingsText::Accepts(key), k.passes) << k.code;
    }
    Photograph(e, "alphabet-editor.png");
}

TEST_F(AlphabetEditorTest, OkShowsTheFirstFailureAndKeepsTheUsersText) {
    MyFrame* f = OpenWithScript();
    auto editor = Editor(f, vrb::defaultAlphabet());
    AlphabetEditorV& e = *editor;
    const size_t before = f->Workbench().alphabets().size();
    Type(e.CodesBox(), std::string(25, '1'));
    e.Show();
    SendCommand(&e, wxEVT_BUTTON, kIdEditorOk);
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_EQ(script_->messages[0], "the lengths of the capital box and codings box differ");
    EXPECT_NE(e.GetReturnCode(), wxID_OK);
    EXPECT_EQ(e.CapitalBox()->GetValue(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(e.CodesBox()->GetValue(), wxString('1', 25));
    EXPECT_EQ(f->Workbench().alphabets().size(), before);

    Type(e.CodesBox(), "^" + std::string(25, '1'));
    EXPECT_FALSE(e.TryAccept());
    EXPECT_EQ(script_->messages.back(), "The codes cannot begin with a continuation mark (^ or ~)");
    e.Hide();
}

// The editor opened by "Edit": the library's Welsh rows typed under a new
// name and shown in Liberation Mono with CP1250; OK adds it to the library and the project dialog
// takes rows, hint, font and charset. A project committed with it sorts its words as the library's
// Welsh does. A second Edit left with Cancel changes nothing.
TEST_F(AlphabetEditorTest, OkHandsTheAlphabetToTheProjectDialogAndCancelChangesNothing) {
    MyFrame* f = OpenWithScript();
    // The library's Welsh (code page 1252): the digraphs CH, DD, FF, NG, LL,
    // PH, RH and TH, and accented variants.
    ASSERT_NE(f->Workbench().alphabets().find("Welsh"), nullptr);
    const vrb::Alphabet welsh = *f->Workbench().alphabets().find("Welsh");
    const auto texts = dir_ / "texts";
    std::filesystem::create_directories(texts);
    const std::string text = "llan lon chwarae cyw ffordd fel dyn ddoe ngwyn nant rhed rwy\n";
    std::ofstream(texts / "welsh.txt") << text;
    const wxString cp1250 = wxFontMapper::GetEncodingName(wxFONTENCODING_CP1250);

    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        d.FolderField()->SetValue(wxString(texts.string()));
        SendCommand(&d, wxEVT_BUTTON, kIdSelectAll);
        SendCommand(&d, wxEVT_BUTTON, kIdAddFiles);
        d.TitleField()->SetValue("Cymraeg");

        script_->steps.push_back([&](wxDialog& editorDialog) {
            auto& e = dynamic_cast<AlphabetEditorV&>(editorDialog);
            EXPECT_EQ(e.BasedOn()->GetStringSelection(), "English");
            e.NameBox()->SetValue("Fy Nghymraeg");
            Type(e.CapitalBox(), welsh.capital);
            Type(e.SmallBox(), welsh.smaller);
            Type(e.CodesBox(), welsh.codings);
            e.HintBox()->SetValue("made in the editor");
            script_->steps.push_back([&](wxDialog& font) {
                auto& choice = dynamic_cast<FontChoice&>(font);
                EXPECT_TRUE(choice.SelectFace("Liberation Mono"));
                EXPECT_TRUE(choice.SelectCodePage(cp1250));
                EXPECT_TRUE(choice.TryAccept());
                return choice.GetReturnCode();
            });
            SendCommand(&e, wxEVT_BUTTON, kIdEditorFont);
            EXPECT_EQ(e.Encoding(), wxFONTENCODING_CP1250);
            EXPECT_EQ(e.Charset(), 238);
            SendCommand(&e, wxEVT_BUTTON, kIdEditorOk);
            return e.GetReturnCode();
        });
        SendCommand(&d, wxEVT_BUTTON, kIdEditAlphabet);
        EXPECT_TRUE(script_->messages.empty()) << script_->messages[0];
        EXPECT_EQ(d.AlphabetChoice()->GetStringSelection(), "Fy Nghymraeg");
        EXPECT_EQ(d.HintLabel()->GetLabel(), "made in the editor ");
        EXPECT_EQ(d.Alphabet()->Capital(), welsh.capital);
        EXPECT_EQ(d.Alphabet()->Codings(), welsh.codings);
        EXPECT_EQ(d.Encoding(), wxFONTENCODING_CP1250);
        EXPECT_EQ(d.Charset(), 238);
        EXPECT_EQ(d.FontNameField()->GetValue(), "Liberation Mono");

        // Edit again, change everything, Cancel: the dialog is as it was.
        script_->steps.push_back([&](wxDialog& editorDialog) {
            auto& e = dynamic_cast<AlphabetEditorV&>(editorDialog);
            EXPECT_EQ(e.BasedOn()->GetStringSelection(), "Fy Nghymraeg");
            EXPECT_EQ(e.CapitalBox()->GetValue(), ToWx(welsh.capital, wxFONTENCODING_CP1250));
            e.NameBox()->SetValue("Thrown away");
            Type(e.CapitalBox(), "XYZ");
            SendCommand(&e, wxEVT_BUTTON, kIdEditorCancel);
            return e.GetReturnCode();
        });
        SendCommand(&d, wxEVT_BUTTON, kIdEditAlphabet);
        EXPECT_EQ(d.AlphabetChoice()->GetStringSelection(), "Fy Nghymraeg");
        EXPECT_EQ(d.Alphabet()->Capital(), welsh.capital);

        script_->answers.push_back(false);
        SendCommand(&d, wxEVT_BUTTON, kIdProjectOk);
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);

    const vrb::AlphabetSet& set = f->Workbench().alphabets();
    ASSERT_NE(set.find("Fy Nghymraeg"), nullptr);
    EXPECT_EQ(set.find("Thrown away"), nullptr);
    const vrb::Project& p = f->Workbench().project();
    EXPECT_EQ(p.rules.alphabet, "Fy Nghymraeg");
    EXPECT_EQ(p.rules.charset, 238);

    // The same words read with the library's Welsh, in the core alone.
    vrb::testing::RecordingHost host;
    vrb::Workbench bench(host);
    vrb::ProjectDescription d = bench.newProjectDescription();
    d.title = "Library Welsh";
    d.files = {(texts / "welsh.txt").string()};
    d.alphabet = "Welsh";
    d.capital = welsh.capital;
    d.smaller = welsh.smaller;
    d.codings = welsh.codings;
    ASSERT_TRUE(bench.commitProject(d).ok);
    EXPECT_EQ(p.vocabulary.words, bench.project().vocabulary.words);
    // Welsh order: L before LL, C before CH, D before DD, N before NG.
    const std::vector<std::string>& w = p.vocabulary.words;
    auto at = [&](const char* word) { return std::find(w.begin(), w.end(), word) - w.begin(); };
    EXPECT_LT(at("lon"), at("llan"));
    EXPECT_LT(at("cyw"), at("chwarae"));
    EXPECT_LT(at("dyn"), at("ddoe"));
}

TEST_F(AlphabetEditorTest, SaveWritesOneBlockAndAnOverwriteOpenOfAnEmptyFileLeavesRoman) {
    MyFrame* f = OpenWithScript();
    auto editor = Editor(f, vrb::defaultAlphabet());
    AlphabetEditorV& e = *editor;
    e.NameBox()->SetValue("Mine");
    e.HintBox()->SetValue("a<b");
    const wxString folder(dir_.string());

    auto saveTo = [&](const wxString& where, const wxString& name, int choice) {
        script_->steps.push_back([=](wxDialog& dialog) {
            auto& s = dynamic_cast<AlphabetSave&>(dialog);
            EXPECT_EQ(s.GetTitle(), "Save Alphabet");
            EXPECT_EQ(s.FileName()->GetValue(), "custom.dat");
            s.Directory()->SetValue(where);
            s.FileName()->SetValue(name);
            s.Choice()->SetSelection(choice);
            return wxID_OK;
        });
        SendCommand(&e, wxEVT_MENU, kIdAlphabetFileSave);
    };
    saveTo(folder, "one.dat", 0);
    const std::string one = ReadFile(dir_ / "one.dat");
    EXPECT_EQ(Count(one, "<block>"), 1);
    EXPECT_NE(one.find("<alphabet>Mine</alphabet>\n"), std::string::npos);
    EXPECT_NE(one.find("<hint>a&#60;b</hint>\n"), std::string::npos);

    saveTo(folder, "all.dat", 1);
    EXPECT_EQ(Count(ReadFile(dir_ / "all.dat"), "<block>"),
              static_cast<int>(f->Workbench().alphabets().size()) + 1);

    // A folder that cannot be written: a message, and the editor stays.
    saveTo(folder + "/no/such/folder", "x.dat", 0);
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_TRUE(script_->messages[0].StartsWith("The alphabet file ")) << script_->messages[0];

    // Merge adds "Mine"; overwrite with a file of no blocks leaves Roman.
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& o = dynamic_cast<AlphabetOpen&>(dialog);
        EXPECT_EQ(o.GetTitle(), "Open Alphabet");
        o.Directory()->SetValue(folder);
        o.FileName()->SetValue("one.dat");
        o.Choice()->SetSelection(0);
        return wxID_OK;
    });
    SendCommand(&e, wxEVT_MENU, kIdAlphabetFileOpen);
    EXPECT_NE(e.BasedOn()->FindString("Mine"), wxNOT_FOUND);
    EXPECT_GT(e.BasedOn()->GetCount(), 2u);

    std::ofstream(dir_ / "empty.dat")
        << "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE vrbdata [\n"
           "<!ELEMENT vrbdata (block*)>\n<!ELEMENT block (alphabet, capital, smaller, codings, "
           "hint?)>\n<!ELEMENT alphabet (#PCDATA)>\n<!ELEMENT capital (#PCDATA)>\n"
           "<!ELEMENT smaller (#PCDATA)>\n<!ELEMENT codings (#PCDATA)>\n"
           "<!ELEMENT hint (#PCDATA)>\n]>\n<vrbdata>\n</vrbdata>\n";
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& o = dynamic_cast<AlphabetOpen&>(dialog);
        o.Directory()->SetValue(folder);
        o.FileName()->SetValue("empty.dat");
        o.Choice()->SetSelection(1);
        return wxID_OK;
    });
    SendCommand(&e, wxEVT_MENU, kIdAlphabetFileOpen);
    ASSERT_EQ(e.BasedOn()->GetCount(), 1u);
    EXPECT_EQ(e.BasedOn()->GetString(0), "Roman");
    EXPECT_EQ(e.CapitalBox()->GetValue(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "the rows stay";
}

TEST_F(AlphabetEditorTest, KeyPadWritesIntoTheTargetInTheProjectsCodePage) {
    MyFrame* f = OpenWithScript();
    // The key box of a CP1251 project.
    auto* keyBox = new wxTextCtrl(f, wxID_ANY);
    wxFont font(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                "Liberation Mono", wxFONTENCODING_CP1251);
    KeyPadView1* pad = ShowKeyPad(f, font, wxFONTENCODING_CP1251, keyBox);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetTitle(), "KeyPad");
    EXPECT_EQ(pad->GetPosition().y, 180);
    EXPECT_EQ(ShowKeyPad(f, font, wxFONTENCODING_CP1251), pad) << "one KeyPad at a time";

    MyButtonK* button = pad->Pages()->Button(200);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Code(), 200);
    EXPECT_EQ(button->GetLabel(), wxString(wxUniChar(0x0418)));  // CYRILLIC CAPITAL I
    SendCommand(button, wxEVT_BUTTON, kIdSymbolButton);
    SendCommand(button, wxEVT_BUTTON, kIdSymbolButton);
    EXPECT_EQ(keyBox->GetValue(), wxString(wxUniChar(0x0418)) + wxUniChar(0x0418));
    EXPECT_EQ(FromWx(keyBox->GetValue(), wxFONTENCODING_CP1251), "\xC8\xC8");
    EXPECT_EQ(pad->Typed()->GetValue(), keyBox->GetValue());

    // Hovering shows the character and "%d  %x"; leaving rests the view.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    pad->Pages()->Button(10)->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(pad->View()->CodesText(), "10  a");
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    pad->Pages()->Button(10)->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(pad->View()->CodesText(), "The decimal and hexadecimal values");
    pad->SetCodePage(wxNullFont, wxFONTENCODING_CP1252);
    pad->Pages()->Button(233)->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(pad->View()->CodesText(), "233  e9");
    EXPECT_EQ(pad->View()->SymbolText(), wxString(wxUniChar(0xE9)));
    Photograph(*pad, "keypad.png");

    // A registered box that takes the focus becomes the target.
    auto* other = new wxTextCtrl(f, wxID_ANY);
    RegisterKeyPadTarget(other);
    wxFocusEvent focus(wxEVT_SET_FOCUS, other->GetId());
    focus.SetEventObject(other);
    other->GetEventHandler()->ProcessEvent(focus);
    SendCommand(pad->Pages()->Button('Q'), wxEVT_BUTTON, kIdSymbolButton);
    EXPECT_EQ(other->GetValue(), "Q");

    SendCommand(pad, wxEVT_BUTTON, kIdKeyPadClose);
    wxCommandEvent close(wxEVT_BUTTON, kIdKeyPadClose);
    pad->FindWindow(kIdKeyPadClose)->GetEventHandler()->ProcessEvent(close);
    Pump();
    EXPECT_EQ(OpenKeyPad(), nullptr);
}

}  // namespace
}  // namespace vrb::gui
