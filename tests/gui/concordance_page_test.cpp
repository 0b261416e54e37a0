// The Concordance page in a real main window: its controls as built, the
// page runs from the Kwic and Line buttons with the results window and the
// summary line, Stop, the KeyWords and keys-table switches, Copy and Select
// All, the Reference field's key filter, an empty key and a missing file.
#include <wx/clipbrd.h>
#include <wx/notebook.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "alphabet/alphabet_ids.h"
#include "alphabet/character_pages.h"
#include "alphabet/encodings.h"
#include "alphabet/keypad.h"
#include "app/front_panel.h"
#include "app/gui_ids.h"
#include "app/options_window.h"
#include "app/resource_files.h"
#include "concordance/concordance_ids.h"
#include "concordance/concordance_panel.h"
#include "concordance/html_window.h"
#include "concordance/my_field.h"
#include "gui_test_support.h"
#include "project/project_lifecycle.h"
#include "scripted_prompts.h"
#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;

class ConcordancePageTest : public MainWindowTest {
  protected:
    // A main window with scripted prompts and the project of `text` open.
    ConcordancePanel* OpenProject(
        const std::string& text,
        const std::function<void(vrb::Workbench&, vrb::ProjectDescription&)>& adjust = nullptr) {
        MyFrame* f = Open();
        prompts_ = UseScriptedPrompts(f);
        f->LoadAlphabetLibrary();
        textFile_ = dir_ / "text.txt";
        const auto project = SaveProject("text.txt", text, "page.vrb",
                                         [&](vrb::Workbench& bench, vrb::ProjectDescription& d) {
                                             d.title = "Page";
                                             if (adjust) adjust(bench, d);
                                         });
        OpenProjectFile(*f, wxString(project.string()));
        EXPECT_TRUE(f->ProjectCommandsEnabled());
        panel_ = f->Front()->Concordance();
        return panel_;
    }

    void TypeKey(const wxString& key) { panel_->KeyBox()->SetValue(key); }
    void Press(int id) { SendCommand(panel_, wxEVT_BUTTON, id); }
    void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        SendCommand(panel_, wxEVT_RADIOBUTTON, radio->GetId());
    }
    void Check(wxCheckBox* box, bool on) {
        box->SetValue(on);
        SendCommand(panel_, wxEVT_CHECKBOX, box->GetId(), on);
    }
    std::vector<std::string> ShownRows() const {
        std::vector<std::string> rows;
        const vrb::ResultRows& r = panel_->Results()->Rows();
        for (std::size_t i = 0; i < r.size(); ++i) rows.push_back(r.text(i, i));
        return rows;
    }
    // The page is idle again: Stop off, gauge hidden, cursor normal.
    void ExpectIdle() const {
        EXPECT_FALSE(panel_->Stop()->IsEnabled());
        EXPECT_FALSE(panel_->Gauge()->IsShown());
        EXPECT_TRUE(panel_->Kwic()->IsEnabled());
        EXPECT_EQ(frame_->Host().BusyDepth(), 0);
        EXPECT_FALSE(frame_->Pages().concordanceRunning());
    }

    ScriptedPrompts* prompts_ = nullptr;
    ConcordancePanel* panel_ = nullptr;
    std::filesystem::path textFile_;
};

constexpr const char* kText =
    "The cat sat on the mat\n"
    "A dog lay by the door\n"
    "then the cat ran off\n";

TEST_F(ConcordancePageTest, ControlsAsBuilt) {
    ConcordancePanel* p = OpenProject(kText);
    struct Control {
        wxWindow* window;
        int id;
        const char* label;
        const char* tooltip;
    } controls[] = {
        {p->Exact(), kIdExact, "Exact", "Exact Capitalisation"},
        {p->KeyChoice(), wxID_ANY, nullptr, "Key Choice"},
        {p->KeyBox(), kIdKeyBox, nullptr, nullptr},
        {p->Hint(), kIdKeyHint, nullptr, nullptr},
        {p->EditKeysTable(), kIdEditKeysTable, nullptr, "Edit Keys table"},
        {p->UseKeysTable(), kIdUseKeysTable, "", "Use Keys table"},
        {p->KeyWords(), kIdKeyWords, "KeyWords", nullptr},
        {p->Modifier(0), 6122, "prefix", nullptr},
        {p->Modifier(1), 6123, "suffix", nullptr},
        {p->Modifier(2), 6124, "word", nullptr},
        {p->Modifier(3), 6125, "anywhere", nullptr},
        {p->Index(), kIdIndex, "Index", nullptr},
        {p->Concordance(), kIdConcordance, "Concordance", nullptr},
        {p->Kwic(), kIdKwic, "Kwic", nullptr},
        {p->Line(), kIdLine, "Line", nullptr},
        {p->Stop(), kIdStop, "Stop", nullptr},
        {p->Reference(), wxID_ANY, nullptr, "Reference"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.window->GetClassInfo()->GetClassName());
        if (c.id != wxID_ANY) {
            EXPECT_EQ(c.window->GetId(), c.id);
        }
        if (c.label != nullptr) {
            EXPECT_EQ(c.window->GetLabel(), c.label);
        }
        if (c.tooltip != nullptr) {
            EXPECT_EQ(c.window->GetToolTipText(), c.tooltip);
        }
    }
    const wxArrayString choices = p->KeyChoice()->GetStrings();
    EXPECT_EQ(wxJoin(choices, ','), "Keys,anyKey,Phrase,Series,allKeys");
    EXPECT_EQ(p->KeyChoice()->GetValue(), "Keys");
    EXPECT_EQ(wxJoin(p->KwicSort()->GetStrings(), ','), "As it occurs,Left context,Right context");
    EXPECT_EQ(p->KwicSort()->GetValue(), "As it occurs");
    EXPECT_EQ(wxJoin(p->LineSort()->GetStrings(), ','), "As it occurs");
    EXPECT_EQ(p->Hint()->GetValue(), " <==Please type a key here.");
    EXPECT_FALSE(p->Hint()->IsEditable());
    EXPECT_FALSE(p->Exact()->GetValue());
    EXPECT_FALSE(p->UseKeysTable()->GetValue());
    EXPECT_TRUE(p->Modifier(0)->GetValue());
    EXPECT_FALSE(p->KeyWords()->GetValue());
    EXPECT_TRUE(p->Concordance()->GetValue());
    EXPECT_EQ(p->ModeLabel()->GetLabel(), "Concordance:");
    EXPECT_EQ(p->RowCount()->GetLabel(), "   ");
    EXPECT_FALSE(p->Lock()->IsShown());
    EXPECT_TRUE(p->EditKeysTable()->IsEnabled());
    EXPECT_FALSE(p->Stop()->IsEnabled());
    EXPECT_FALSE(p->Gauge()->IsShown());
    EXPECT_EQ(p->Gauge()->GetRange(), 15000);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " ");
    EXPECT_EQ(p->Results()->GetName(), "htmlWindow");
    EXPECT_TRUE(p->Results()->HasFlag(wxBORDER_SUNKEN));
    EXPECT_TRUE(p->Results()->Rows().empty());
    // The project's reference letters stand in the Reference field.
    EXPECT_EQ(p->ReferenceField(), "L");
    EXPECT_EQ(frame_->Pages().concordancePage.citationTemplate, "L");
}

TEST_F(ConcordancePageTest, KwicShowsTheEntriesAndTheSummary) {
    ConcordancePanel* p = OpenProject(kText);
    TypeKey("cat");
    Press(kIdKwic);

    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 citations");
    const std::vector<std::string> rows = ShownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "cat\n");
    EXPECT_NE(rows[1].find("The cat sat on the mat"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("then the cat ran off"), std::string::npos) << rows[2];
    // The key went into the keys table, whose row count the page shows.
    EXPECT_EQ(p->RowCount()->GetLabel(), "1");
    ExpectIdle();

    // The same key again adds no row; a second key adds one.
    Press(kIdKwic);
    EXPECT_EQ(frame_->Pages().bench().keysTable().size(), 1);
    TypeKey("dog door");
    Press(kIdKwic);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 2 keys, 2 citations");
    EXPECT_EQ(p->RowCount()->GetLabel(), "2");
}

TEST_F(ConcordancePageTest, IndexModeAndTheLineButton) {
    ConcordancePanel* p = OpenProject(kText);
    Choose(p->Index());
    EXPECT_EQ(p->ModeLabel()->GetLabel(), "Index:");
    TypeKey("cat");
    Press(kIdLine);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 referencies");
    const std::vector<std::string> rows = ShownRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "cat\n");
    std::ifstream results(frame_->Pages().scratch().concordanceResults);
    std::string head;
    std::getline(results, head);
    std::getline(results, head);
    std::getline(results, head);
    EXPECT_EQ(head, "<TITLE>vrb line results</TITLE>");

    Choose(p->Concordance());
    EXPECT_EQ(p->ModeLabel()->GetLabel(), "Concordance:");
    Press(kIdLine);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 citations");
    const std::vector<std::string> lines = ShownRows();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("The cat sat on the mat"), std::string::npos) << lines[1];
}

TEST_F(ConcordancePageTest, StopEndsTheScanAndAPressDuringTheRunStartsNothing) {
    constexpr int kLines = 100000;  // long enough for several yields of the run
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "alpha beta needle gamma\n";
    ConcordancePanel* p = OpenProject(text);
    TypeKey("needle");

    bool stopEnabled = false;
    bool gaugeShown = false;
    bool stillRunning = false;
    // The run lets events through as it reads and scans: once a fifth of the
    // text has been read (the scan follows a window's length behind), the
    // buttons are pressed from inside the run.
    bool pressed = false;
    auto whileRunning = [&](wxIdleEvent& event) {
        event.Skip();
        if (pressed || !frame_->Pages().concordanceRunning()) return;
        if (p->Gauge()->GetValue() < p->Gauge()->GetRange() / 5) return;
        pressed = true;
        stopEnabled = p->Stop()->IsEnabled();
        // A second press while the run is active must leave it alone.
        Press(kIdKwic);
        Press(kIdLine);
        gaugeShown = p->Gauge()->IsShown();
        stillRunning = frame_->Pages().concordanceRunning();
        Press(kIdStop);
    };
    p->Bind(wxEVT_IDLE, whileRunning);
    Press(kIdKwic);

    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(gaugeShown);
    EXPECT_TRUE(stillRunning);
    // A Stop during the scan ends it; the entries found so far are written,
    // and both the summary and the end of the results say the list is partial.
    const wxString status = p->StatusLine()->GetLabel();
    long found = 0;
    ASSERT_TRUE(status.StartsWith(" 1 key, ")) << status;
    ASSERT_TRUE(status.AfterFirst(',').Trim(false).BeforeFirst(' ').ToLong(&found)) << status;
    EXPECT_GT(found, 0);
    EXPECT_LT(found, kLines);
    EXPECT_EQ(status, wxString::Format(" 1 key, %ld citations STOPPED", found));
    const auto& rows = p->Results()->Rows();
    ASSERT_GT(rows.size(), static_cast<std::size_t>(found) + 1);
    EXPECT_NE(rows.text(rows.size() - 1, rows.size() - 1).find("STOPPED"), std::string::npos);
    ExpectIdle();

    // The next run is not stopped.
    p->Unbind(wxEVT_IDLE, whileRunning);
    Press(kIdKwic);
    EXPECT_EQ(p->StatusLine()->GetLabel(), wxString::Format(" 1 key, %d citations", kLines));
}

TEST_F(ConcordancePageTest, KeyWordsTakesExactFromTheCapitalOptionAndAModifierRestoresIt) {
    ConcordancePanel* p = OpenProject(kText);  // capitals merged
    Check(p->Exact(), true);
    Choose(p->KeyWords());
    EXPECT_FALSE(p->Exact()->GetValue());
    EXPECT_FALSE(p->Exact()->IsEnabled());
    EXPECT_FALSE(p->KeyBox()->IsEnabled());
    EXPECT_FALSE(p->KeyChoice()->IsEnabled());
    EXPECT_FALSE(p->EditKeysTable()->IsEnabled());
    EXPECT_FALSE(p->UseKeysTable()->IsEnabled());

    Choose(p->Modifier(2));  // "word"
    EXPECT_TRUE(p->Exact()->GetValue());
    EXPECT_TRUE(p->Exact()->IsEnabled());
    EXPECT_TRUE(p->KeyBox()->IsEnabled());
    EXPECT_TRUE(p->KeyChoice()->IsEnabled());
    EXPECT_TRUE(p->EditKeysTable()->IsEnabled());
    EXPECT_TRUE(p->UseKeysTable()->IsEnabled());
    EXPECT_EQ(frame_->Pages().concordancePage.modifier, "word");
    EXPECT_TRUE(frame_->Pages().concordancePage.exact);

    // The keys table switch locks the key and the Modifiers.
    Check(p->UseKeysTable(), true);
    EXPECT_TRUE(p->Lock()->IsShown());
    EXPECT_FALSE(p->KeyBox()->IsEnabled());
    EXPECT_FALSE(p->KeyWords()->IsEnabled());
    EXPECT_FALSE(p->Modifier(0)->IsEnabled());
    Check(p->UseKeysTable(), false);
    EXPECT_FALSE(p->Lock()->IsShown());
    EXPECT_TRUE(p->KeyBox()->IsEnabled());
    EXPECT_TRUE(p->Modifier(0)->IsEnabled());

    // The reset of the page brings prefix, Concordance and Exact clear back.
    Choose(p->Index());
    frame_->ResetPages();
    EXPECT_TRUE(p->Modifier(0)->GetValue());
    EXPECT_TRUE(p->Concordance()->GetValue());
    EXPECT_FALSE(p->Exact()->GetValue());
    EXPECT_EQ(p->ModeLabel()->GetLabel(), "Concordance:");
}

TEST_F(ConcordancePageTest, CopyPutsTheSelectionOnTheClipboardAsText) {
    ConcordancePanel* p = OpenProject(kText);
    TypeKey("cat");
    Press(kIdKwic);
    HtmlWindow* results = p->Results();

    // Nothing selected: the clipboard keeps what it had.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();
    SendCommand(results, wxEVT_MENU, kIdCopy);
    auto clipboardText = [] {
        wxTextDataObject data;
        EXPECT_TRUE(wxTheClipboard->Open());
        EXPECT_TRUE(wxTheClipboard->GetData(data));
        wxTheClipboard->Close();
        return data.GetText();
    };
    EXPECT_EQ(clipboardText(), "before");

    SendCommand(results, wxEVT_MENU, kIdSelectAll);
    SendCommand(results, wxEVT_MENU, kIdCopy);
    const wxString all = clipboardText();
    wxArrayString lines = wxSplit(all, '\n');
    ASSERT_EQ(lines.size(), 4u) << all;  // three rows and the end of the last
    EXPECT_EQ(lines[0], "cat");
    EXPECT_TRUE(lines[1].Contains("The cat sat on the mat")) << lines[1];
    EXPECT_FALSE(all.Contains("&nbsp;"));
    EXPECT_FALSE(all.Contains("<"));

    results->SelectRows(2, 2);
    p->CopySelection();
    EXPECT_EQ(clipboardText(), lines[2] + "\n");
    EXPECT_TRUE(prompts_->messages.empty());
}

TEST_F(ConcordancePageTest, ReferenceFieldTakesOnlyTemplateCharacters) {
    ConcordancePanel* p = OpenProject(kText);
    MyField* field = p->Reference();
    field->ChangeValue("");
    field->SetInsertionPointEnd();
    for (int key : {'b', '#', '1', ' ', 'C', '?', '$', '%', '@', '~', 'z', '-'}) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = key;
        event.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(field->GetValue(), "B#C$%@~Z");
    EXPECT_EQ(frame_->Pages().concordancePage.citationTemplate, "B#C$%@~Z");

    // Text put in by other means keeps only what a key would have put in.
    field->SetValue("ab 1$c");
    EXPECT_EQ(field->GetValue(), "AB$C");
    EXPECT_EQ(frame_->Pages().concordancePage.citationTemplate, "AB$C");
}

TEST_F(ConcordancePageTest, AKeyWithoutWordsShowsTheHintAndKeepsThePage) {
    ConcordancePanel* p = OpenProject(kText);
    TypeKey("cat");
    Press(kIdKwic);
    ASSERT_EQ(p->Results()->Rows().size(), 3u);

    // The hint goes away when it is given the focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS, p->Hint()->GetId());
    focus.SetEventObject(p->Hint());
    p->Hint()->GetEventHandler()->ProcessEvent(focus);
    Pump();
    EXPECT_FALSE(p->Hint()->IsShown());

    for (const char* key : {"", " ,.; "}) {
        SCOPED_TRACE(key);
        TypeKey(key);
        p->Hint()->Hide();
        Press(kIdKwic);
        EXPECT_TRUE(p->Hint()->IsShown());
        EXPECT_EQ(p->StatusLine()->GetLabel(), " 0 keys, 0 citations");
        EXPECT_EQ(p->Results()->Rows().size(), 3u);
        ExpectIdle();
    }
}

TEST_F(ConcordancePageTest, AMissingFirstFileIsReportedAndThePageStaysUsable) {
    ConcordancePanel* p = OpenProject(kText);
    std::filesystem::remove(textFile_);
    TypeKey("cat");
    Press(kIdKwic);
    const std::vector<wxString> messages = {"No such file as " + wxString(textFile_.string())};
    EXPECT_EQ(prompts_->messages, messages);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 0 citations");
    EXPECT_TRUE(p->Results()->Rows().empty());
    ExpectIdle();

    std::ofstream(textFile_, std::ios::binary) << kText;
    Press(kIdKwic);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 citations");
    EXPECT_EQ(p->Results()->Rows().size(), 3u);
}

// A CP1251 project over a UTF-8 text: the KeyPad, opened from the menu,
// types Cyrillic letters into the key box as the code page's bytes, and the
// Options window's Transcode check box decides whether the run reads the
// UTF-8 text as those letters; a project built with it keeps reading its
// texts so.
TEST_F(ConcordancePageTest, KeyPadAndTranscodeInACyrillicProject) {
    // "Мир дом\nдом и сад\n" in UTF-8, without a byte order mark.
    const std::string text =
        "\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xB4\xD0\xBE\xD0\xBC\n"
        "\xD0\xB4\xD0\xBE\xD0\xBC \xD0\xB8 \xD1\x81\xD0\xB0\xD0\xB4\n";
    // The vocabulary is built with Transcode on, as after the user ticked it
    // and rebuilt the project.
    ConcordancePanel* p = OpenProject(text, [](vrb::Workbench& bench, vrb::ProjectDescription& d) {
        bench.options().transcode = true;
        EXPECT_TRUE(bench.loadAlphabetLibrary((ProgramFolder() + "/vrb.dat").ToStdString()));
        const vrb::Alphabet* russian = bench.alphabets().find("Russian");
        ASSERT_NE(russian, nullptr);
        d.alphabet = russian->name;
        d.capital = russian->capital;
        d.smaller = russian->smaller;
        d.codings = russian->codings;
        d.fontencoding = 1251;
        d.charset = 204;
    });
    ASSERT_EQ(frame_->Host().DisplayEncoding(), wxFONTENCODING_CP1251);

    SendCommand(frame_, wxEVT_MENU, kIdKeyPad);
    KeyPadView1* pad = OpenKeyPad();
    ASSERT_NE(pad, nullptr);
    SendCommand(pad->Pages()->Button(200), wxEVT_BUTTON, kIdSymbolButton);
    EXPECT_EQ(p->KeyBox()->GetValue(), wxString(wxUniChar(0x0418)));  // CYRILLIC CAPITAL I
    EXPECT_EQ(FromWx(p->KeyBox()->GetValue(), wxFONTENCODING_CP1251), "\xC8");
    TypeKey("");
    for (int code : {0xE4, 0xEE, 0xEC}) {  // д о м
        SendCommand(pad->Pages()->Button(code), wxEVT_BUTTON, kIdSymbolButton);
    }
    EXPECT_EQ(FromWx(p->KeyBox()->GetValue(), wxFONTENCODING_CP1251), "\xE4\xEE\xEC");

    // Tick Transcode in the Options window and apply it.
    SendCommand(frame_, wxEVT_MENU, kIdOptions);
    Options* options = nullptr;
    for (wxWindow* child : frame_->GetChildren()) {
        if (auto* window = dynamic_cast<Options*>(child)) options = window;
    }
    ASSERT_NE(options, nullptr);
    auto setTranscode = [&](bool on) {
        options->Transcode()->SetValue(on);
        SendCommand(options->Transcode(), wxEVT_CHECKBOX, options->Transcode()->GetId(), on);
        SendCommand(options, wxEVT_BUTTON, kIdOptionsApply);
    };
    setTranscode(true);
    ASSERT_TRUE(frame_->CurrentOptions().transcode);

    Press(kIdKwic);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 citations");
    const std::vector<std::string> rows = ShownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find("\xCC\xE8\xF0 \xE4\xEE\xEC"), std::string::npos) << rows[1];  // Мир дом

    // Unticked, the project still reads its texts as its build read them:
    // it remembers that they were transcoded.
    setTranscode(false);
    ASSERT_TRUE(frame_->Workbench().project().transcode);
    Press(kIdKwic);
    EXPECT_EQ(p->StatusLine()->GetLabel(), " 1 key, 2 citations");
    pad->Close(true);
    options->Close(true);
    Pump();
}

}  // namespace
}  // namespace vrb::gui
