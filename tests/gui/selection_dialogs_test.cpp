// The selection dialogs in a real main window on a small project: the
// "KeyWords Required" dialog and its lists, the stop list, the "Keys Table"
// dialog feeding a "Use Keys table" run, and the "Filter" dialog restricting
// a KWIC to one book. With VRB_SCREENSHOTS_DIR set, each dialog is also
// photographed into that folder (docs/ holds the pictures).
#include <wx/grid.h>
#include <wx/listbase.h>

#include <cmath>
#include <map>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <fstream>

#include "alphabet/encodings.h"
#include "app/gui_ids.h"
#include "concordance/keys_table_dialog.h"
#include "gui_test_support.h"
#include "pages/project_keywords_file.h"
#include "scripted_prompts.h"
#include "select/keywords_dialog.h"
#include "select/reference_filter_dialog.h"
#include "select/select_ids.h"
#include "support/recording_host.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;
using Words = std::vector<std::string>;

using testing::Photograph;

// A keyword list that draws its items into any DC, as the screen gets them.
struct DrawnKeyList : public KeyList {
    using KeyList::KeyList;
    // Draws the background first and the item second, the same order the list uses on screen, so
    // the item's text lands on top of its highlight; the two protected calls are reached only
    // through this subclass.
    void Draw(wxDC& dc, const wxRect& rect, size_t n) const {
        OnDrawBackground(dc, rect, n);
        OnDrawItem(dc, rect, n);
    }
};

// Relative luminance and the contrast ratio of two colours (1 to 21).
double Luminance(const wxColour& c) {
    // Turns one 0 to 255 channel into linear light: values up to 0.03928 are scaled straight down
    // by 12.92, brighter ones go through the 2.4 power curve. Tracing 255 gives x = 1 and (1.055 /
    // 1.055)^2.4 = 1; 0 gives 0.
    auto channel = [](unsigned char v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    // The three weights sum to 1, so white has luminance 1 and black 0, and green counts most.
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}
double Contrast(const wxColour& a, const wxColour& b) {
    // The 0.05 added to both sides keeps black from dividing by zero: black on white gives 1.05 /
    // 0.05 = 21, and a colour against itself gives 1.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of an item as drawn: its background (the commonest colour)
// against the colour of its text (the one farthest from it).
double DrawnContrast(const DrawnKeyList& list, size_t n) {
    // One item is drawn into a 150 by 15 bitmap that it fills entirely, so the background
    // dominates the pixel count.
    const wxSize size(150, 15);
    wxBitmap bitmap(size);
    {
        // The DC lives in its own block so that it is destroyed, and lets go of the bitmap, before
        // ConvertToImage reads the pixels.
        wxMemoryDC dc(bitmap);
        // Clearing to white first means any pixel the list leaves untouched is a known colour
        // rather than whatever the new bitmap held.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        list.Draw(dc, wxRect(size), n);
    }
    const wxImage image = bitmap.ConvertToImage();
    // Pixels are counted by colour packed as R << 16 | G << 8 | B, so pure red counts under
    // 0xff0000.
    std::map<unsigned long, int> counts;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            ++counts[(unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 |
                     image.GetBlue(x, y)];
    // The map iterates in ascending key order and only a strictly larger count replaces the
    // leader, so on a tie the lowest packed colour is taken as background.
    unsigned long background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    auto colourOf = [](unsigned long v) {
        return wxColour((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    };
    // Starts at 1, the contrast of the background with itself, so an item drawn with no text
    // scores 1 and fails the 3.0 checks; antialiased pixels are included but only the farthest
    // colour sets the result.
    double best = 1;
    for (const auto& [colour, count] : counts)
        best = std::max(best, Contrast(colourOf(colour), colourOf(background)));
    return best;
}

// Each test opens a main window on the same small project and drives the dialogs through scripted
// steps; f_ and script_ are set by OpenProject and read by every helper.
class SelectionDialogsTest : public MainWindowTest {
  protected:
    // A project of two books with references B, C and V, capitals kept
    // apart, saved and opened in the main window from File > Open.
    MyFrame* OpenProject() {
        MyFrame* f = Open();
        // The scripted prompts replace the frame's own before File > Open runs, so the open's file
        // chooser takes the saved project's path.
        script_ = UseScriptedPrompts(f);
        // Handlers are registered only when no PNG handler is present yet, so Photograph can write
        // its pictures while tests share the one application.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
        OpenFromMenu(f, script_,
                     SaveProject("books.txt",
                                 "<B Gen> <C 1>\n"
                                 "<V 1> In the beginning God created the heaven and the earth.\n"
                                 "<V 2> Ham and ham and Hamlet.\n"
                                 "<B Exo> <C 1>\n"
                                 "<V 1> Now these are the names of the children of Israel.\n",
                                 "books.vrb",
                                 [](vrb::Workbench&, vrb::ProjectDescription& d) {
                                     // References on makes the angle-bracket tags B, C and V into
                                     // references rather than words; capitals kept apart keep Ham
                                     // and ham as two words, which the prefix and hapax checks
                                     // below rely on.
                                     d.title = "Books";
                                     d.references = true;
                                     d.mergecapitals = false;
                                 },
                                 "bible"));
        // Opening must be silent; the file requests are emptied so that each test's first request
        // sits at index 0.
        EXPECT_TRUE(script_->messages.empty());
        script_->fileRequests.clear();
        return f;
    }

    // A reference into the live project vocabulary, so tests that fill it change what the dialog
    // will show.
    std::vector<std::string>& Words_() { return f_->Workbench().project().vocabulary.words; }
    int32_t Index(const std::string& word) {
        const auto& words = Words_();
        // A linear search; a missing word is reported, and the returned index is then the
        // vocabulary size.
        const auto it = std::find(words.begin(), words.end(), word);
        EXPECT_NE(it, words.end()) << word;
        return static_cast<int32_t>(it - words.begin());
    }
    Words Keywords() { return f_->Workbench().project().vocabulary.selection.words; }
    // The first three keywords as the summary shows them.
    wxString FirstThree() {
        const Words k = Keywords();
        // at() throws when fewer than three keywords remain; the trailing comma matches the
        // summary's format.
        return wxString(k.at(0) + "," + k.at(1) + "," + k.at(2) + ",");
    }
    static Words Sorted(Words words) {
        std::sort(words.begin(), words.end());
        return words;
    }

    // Runs the KeyWords dialog with one scripted step; the summary after OK.
    wxString RunKeyWords(const std::function<int(KeyWords1&)>& step, bool* ok = nullptr) {
        // The step is captured by reference; that holds because the scripted prompts run it inside
        // ShowKeyWordsDialog, before RunKeyWords returns. The reference cast throws std::bad_cast
        // if another dialog is shown.
        script_->steps.push_back(
            [&](wxDialog& dialog) { return step(dynamic_cast<KeyWords1&>(dialog)); });
        // Starts with a marker so a run that leaves the summary untouched is visible in a failing
        // check.
        wxString summary = "(unchanged)";
        const bool done =
            ShowKeyWordsDialog(f_, f_->Workbench(), f_->Host(), f_->ProjectFont(), summary);
        if (ok != nullptr) *ok = done;
        return summary;
    }

    static void Click(wxWindow* dialog, int id) { SendCommand(dialog, wxEVT_BUTTON, id); }
    static void DoubleClick(KeyWords1& d, int listId, int item) {
        // A double click is built by hand with the item index in its int, since no mouse is used;
        // ProcessEvent handles it at once.
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, listId);
        event.SetInt(item);
        d.GetEventHandler()->ProcessEvent(event);
    }
    static void Type(KeyWords1& d, vrb::KeywordField field, const char* text) {
        // ChangeValue sends no text event, so the field's content matters only when the matching
        // Do button is clicked.
        d.Field(field)->ChangeValue(text);
    }
    // The items KeyList2 shows: those with a height.
    static Words Shown(KeyWords1& d) {
        // The keyword list holds every vocabulary item and hides unmarked ones with zero height,
        // so the marked words are those with a positive height.
        Words out;
        for (int32_t i = 0; i < d.Model().size(); ++i)
            if (d.Keywords()->ItemHeight(static_cast<size_t>(i)) > 0)
                out.push_back(d.Model().word(i));
        return out;
    }

    MyFrame* f_ = nullptr;
    ScriptedPrompts* script_ = nullptr;  // owned by the frame's host
};

TEST_F(SelectionDialogsTest, KeyWordsOkWithoutChangesCancelAfterMarkingAndClose) {
    f_ = OpenProject();
    const Words all = Keywords();
    ASSERT_EQ(all.size(), Words_().size()) << "a build selects every word";
    // Eighteen words: eight from the first verse, Ham, ham and Hamlet from the second, and seven
    // new ones from Exodus.
    ASSERT_EQ(all.size(), 18u);

    bool ok = false;
    const wxString summary = RunKeyWords(
        [&](KeyWords1& d) {
            EXPECT_EQ(d.GetTitle(), "KeyWords Required");
            EXPECT_EQ(d.Vocabulary()->GetItemCount(), all.size());
            EXPECT_EQ(d.Keywords()->GetItemCount(), all.size());
            EXPECT_EQ(d.VocabularyCount()->GetValue(),
                      wxString::Format("%d words", int(all.size())));
            EXPECT_EQ(d.KeywordCount()->GetValue(), d.VocabularyCount()->GetValue());
            EXPECT_EQ(d.Field(vrb::KeywordField::kFrequencyGreater)->GetValue(), "10");
            EXPECT_EQ(d.Field(vrb::KeywordField::kFrequencyEqual)->GetValue(), "1");
            EXPECT_EQ(d.Field(vrb::KeywordField::kLengthLess)->GetValue(), "5");
            EXPECT_EQ(d.ModeBox()->GetLabel(), "Add by");
            Photograph(d, "keywords-dialog.png");
            Click(&d, kIdKeywordsOk);
            return d.GetReturnCode();
        },
        &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(summary, wxString::Format("%d words: ", int(all.size())) + FirstThree());
    EXPECT_EQ(Keywords(), all);

    // Cancel after marking, then the close box after marking: nothing kept.
    for (int code : {int(kIdKeywordsCancel), -1}) {
        RunKeyWords(
            [&](KeyWords1& d) {
                Click(&d, kIdKeywordsClear);
                EXPECT_EQ(d.KeywordCount()->GetValue(), "0 words");
                EXPECT_TRUE(Shown(d).empty());
                if (code > 0) Click(&d, code);
                return code > 0 ? d.GetReturnCode() : int(wxID_CANCEL);
            },
            &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Keywords(), all);
        // The per-word flags must also be untouched, not just the word list built from them.
        for (int32_t flag : f_->Workbench().project().vocabulary.selected) EXPECT_EQ(flag, 1);
    }
}

TEST_F(SelectionDialogsTest, KeyWordsHapaxesPrefixHamListsAndNoWordsSelected) {
    f_ = OpenProject();
    RunKeyWords([&](KeyWords1& d) {
        // "Remove" and "=" 1: every hapax goes from the keyword list.
        d.RemoveButton()->SetValue(true);
        SendCommand(&d, wxEVT_RADIOBUTTON, kIdRemoveMode);
        EXPECT_EQ(d.ModeBox()->GetLabel(), "Remove by");
        // Frequencies: the 5, and 3, of 2, every other word 1; removing frequency 1 leaves 18 - 15
        // = 3 words.
        Click(&d, kIdFrequencyEqualDo);
        EXPECT_EQ(Sorted(Shown(d)), (Words{"and", "of", "the"}));
        EXPECT_EQ(d.KeywordCount()->GetValue(), "3 words");

        // "Add" and Prefix Ham on a cleared list: Ham and Hamlet, not ham.
        Click(&d, kIdKeywordsClear);
        d.AddButton()->SetValue(true);
        SendCommand(&d, wxEVT_RADIOBUTTON, kIdAddMode);
        Type(d, vrb::KeywordField::kPrefix, "Ham");
        // With capitals kept apart the prefix Ham matches Ham and Hamlet but not ham.
        Click(&d, kIdPrefixDo);
        EXPECT_EQ(Sorted(Shown(d)), (Words{"Ham", "Hamlet"}));
        Click(&d, kIdAnywhereDo);  // empty field: nothing
        EXPECT_EQ(d.KeywordCount()->GetValue(), "2 words");

        // Highlights and "Filter": picked vocabulary items are added.
        d.Vocabulary()->Select(Index("Israel"), true);
        d.Vocabulary()->Select(Index("God"), true);
        Click(&d, kIdKeywordsFilter);
        EXPECT_EQ(Sorted(Shown(d)), (Words{"God", "Ham", "Hamlet", "Israel"}));
        // Double clicks: on the vocabulary a word comes in, on the keywords
        // it goes, whatever the mode.
        DoubleClick(d, kIdKeyList, Index("earth"));
        DoubleClick(d, kIdKeyList2, Index("Ham"));
        EXPECT_EQ(Sorted(Shown(d)), (Words{"God", "Hamlet", "Israel", "earth"}));
        Click(&d, kIdVocabularyAll);
        EXPECT_EQ(d.Vocabulary()->GetSelectedCount(), Words_().size());
        Click(&d, kIdVocabularyNone);
        EXPECT_EQ(d.Vocabulary()->GetSelectedCount(), 0u);
        EXPECT_EQ(d.KeywordCount()->GetValue(), "4 words") << "highlights change no mark";
        Click(&d, kIdKeywordsOk);
        return d.GetReturnCode();
    });
    EXPECT_EQ(Sorted(Keywords()), (Words{"God", "Hamlet", "Israel", "earth"}));

    bool ok = false;
    const wxString summary = RunKeyWords(
        [&](KeyWords1& d) {
            Click(&d, kIdKeywordsClear);
            Click(&d, kIdKeywordsOk);
            return d.GetReturnCode();
        },
        &ok);
    EXPECT_TRUE(ok);
    // A cleared list accepted with OK still counts as done, and its summary is the empty wording.
    EXPECT_EQ(summary, "No words selected");
    EXPECT_TRUE(Keywords().empty());
}

TEST_F(SelectionDialogsTest, HighlightedWordsAreDrawnReadably) {
    f_ = OpenProject();
    // The list is a child of the frame and is destroyed at the end; only the model's words and the
    // drawing are exercised.
    vrb::KeywordsDialogModel model(f_->Workbench());
    auto* list = new DrawnKeyList(f_, wxID_ANY, model, wxFONTENCODING_CP1252);
    list->SetItemCount(static_cast<size_t>(model.size()));
    // Item 0 is highlighted and item 1 left plain, so both drawing styles are measured.
    list->Select(0, true);
    // At least the contrast that user-interface text needs (3:1); white on
    // light grey had 1.8.
    EXPECT_GE(DrawnContrast(*list, 0), 3.0) << "a highlighted word";
    EXPECT_GE(DrawnContrast(*list, 1), 3.0) << "a plain word";
    list->Destroy();
}

TEST_F(SelectionDialogsTest, ASelectionMadeInTheDesktopIsTheOneTheNextOpenReads) {
    f_ = OpenProject();
    const std::filesystem::path project = dir_ / "bible" / "books.vrb";
    // The keywords file's path is derived from the project path; a selection written there
    // replaces the built selection on open.
    const std::string keywordsFile = vrb::projectKeywordsPath(project.string());
    // An older selection that vrb keywords left beside the project.
    std::ofstream(keywordsFile) << "Israel\n";
    OpenFromMenu(f_, script_, project);
    ASSERT_EQ(Keywords(), (Words{"Israel"}));

    // The KeyWords button's OK: the desktop's choice is kept beside the
    // project, where the next open reads it.
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<KeyWords1&>(dialog);
        Click(&d, kIdKeywordsClear);
        Type(d, vrb::KeywordField::kPrefix, "Ham");
        Click(&d, kIdPrefixDo);
        Click(&d, kIdKeywordsOk);
        return d.GetReturnCode();
    });
    // The same dialog reached through the main window's button, whose OK writes the choice beside
    // the project.
    SendCommand(f_, wxEVT_BUTTON, kIdKeyWordsButton);
    EXPECT_EQ(Sorted(Keywords()), (Words{"Ham", "Hamlet"}));

    // The old window must be gone before a fresh one opens, so that the second open reads only the
    // file on disk.
    frame_->Destroy();
    Pump();
    f_ = Open();
    script_ = UseScriptedPrompts(f_);
    OpenFromMenu(f_, script_, project);
    EXPECT_EQ(Sorted(Keywords()), (Words{"Ham", "Hamlet"}));
    EXPECT_TRUE(script_->messages.empty());
}

TEST_F(SelectionDialogsTest, KeyWordsExportImportAndTheStopList) {
    f_ = OpenProject();
    const wxString exported = wxString((dir_ / "keywords.txt").string());
    const wxString stop = wxString((dir_ / "stoplist.txt").string());
    // Stop words the, and, of, Israel, plus the repeated the and Nineveh, which is not in the
    // vocabulary and so changes nothing.
    std::ofstream(stop.ToStdString()) << "the and\nof the Israel\nNineveh\n";

    RunKeyWords([&](KeyWords1& d) {
        Click(&d, kIdKeywordsClear);
        // Suffix en marks heaven and children only.
        Type(d, vrb::KeywordField::kSuffix, "en");
        Click(&d, kIdSuffixDo);
        script_->files.push_back(exported);
        Click(&d, kIdKeywordsExport);
        script_->files.push_back(stop);
        Click(&d, kIdImportAdd);
        // Add import marks the four stop words found in the vocabulary next to the two suffix
        // words.
        EXPECT_EQ(Sorted(Shown(d)), (Words{"Israel", "and", "children", "heaven", "of", "the"}));
        script_->files.push_back(stop);
        Click(&d, kIdImportRemove);
        script_->files.push_back(exported);
        // Remove import takes the four off again; Replace then restores exactly the exported two.
        Click(&d, kIdImportReplace);
        EXPECT_EQ(Sorted(Shown(d)), (Words{"children", "heaven"}));
        // An empty path stands for a cancelled file chooser: the keyword count stays at two.
        script_->files.push_back("");  // the file dialog cancelled
        Click(&d, kIdImportReplace);
        EXPECT_EQ(d.KeywordCount()->GetValue(), "2 words");
        // Cancel discards the marks, but the export already written to disk stays.
        Click(&d, kIdKeywordsCancel);
        return d.GetReturnCode();
    });
    std::ifstream in(exported.ToStdString());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Either order is accepted, since only the set of exported words is checked.
    EXPECT_TRUE(text == "children\nheaven\n" || text == "heaven\nchildren\n") << text;
    ASSERT_GE(script_->fileRequests.size(), 2u);
    // The export asks with a save chooser whose default file name is keywords.txt and whose folder
    // is empty.
    EXPECT_EQ(script_->fileRequests[0],
              "Choose a file|keywords.txt|keywords.txt|Text files (*.txt)|*.txt|save");

    // Tools > Apply a Stop List: the words leave the keywords, the
    // vocabulary stays, the KeyWords dialog shows the rest.
    const size_t vocabulary = Words_().size();
    script_->files.push_back(stop);
    wxString summary;
    ASSERT_TRUE(ApplyStopList(f_, f_->Workbench(), f_->Host(), summary));
    EXPECT_EQ(script_->fileRequests.back(),
              "Choose a file|stoplist.txt|stoplist.txt|Text files (*.txt)|*.txt|open");
    // 18 words less the four stop words found in the vocabulary leaves 14; the vocabulary itself
    // keeps all 18.
    EXPECT_EQ(summary, wxString::Format("%d words: ", int(vocabulary - 4)) + FirstThree());
    EXPECT_EQ(Words_().size(), vocabulary);
    RunKeyWords([&](KeyWords1& d) {
        EXPECT_EQ(d.KeywordCount()->GetValue(), wxString::Format("%d words", int(vocabulary - 4)));
        const Words shown = Shown(d);
        for (const char* gone : {"the", "and", "of", "Israel"})
            EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), 0) << gone;
        return int(wxID_CANCEL);
    });

    // A stop list that cannot be read still rewrites the summary.
    script_->files.push_back(wxString((dir_ / "missing.txt").string()));
    ASSERT_TRUE(ApplyStopList(f_, f_->Workbench(), f_->Host(), summary));
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_TRUE(script_->messages[0].StartsWith("Cannot open file ")) << script_->messages[0];
    script_->files.push_back("");
    // Only a cancelled chooser makes ApplyStopList return false.
    EXPECT_FALSE(ApplyStopList(f_, f_->Workbench(), f_->Host(), summary));
}

TEST_F(SelectionDialogsTest, KeyWordsOpensOnAHundredThousandWords) {
    f_ = OpenProject();
    vrb::Vocabulary& v = f_->Workbench().project().vocabulary;
    v.words.clear();
    // Words w100000 to w199999; only the last gets frequency 7, so a greater-than test with 5
    // marks one word.
    for (int i = 0; i < 100000; ++i) v.words.push_back("w" + std::to_string(100000 + i));
    v.frequencies.assign(v.words.size(), 1);
    v.frequencies[99999] = 7;
    v.selected.assign(v.words.size(), 0);
    RunKeyWords([&](KeyWords1& d) {
        EXPECT_EQ(d.Vocabulary()->GetItemCount(), 100000u);
        EXPECT_EQ(d.VocabularyCount()->GetValue(), "100000 words");
        EXPECT_EQ(d.KeywordCount()->GetValue(), "0 words");
        // The default threshold 10 exceeds every frequency, so nothing is marked.
        Click(&d, kIdFrequencyGreaterDo);  // "> 10": nothing
        Type(d, vrb::KeywordField::kFrequencyGreater, "5");
        Click(&d, kIdFrequencyGreaterDo);
        EXPECT_EQ(Shown(d), Words{"w199999"});
        // After scrolling to the top and pumping a repaint, row 99999 is in view because the 99999
        // rows above it have no height.
        d.Keywords()->ScrollToRow(0);
        d.Keywords()->Refresh();
        Pump();
        EXPECT_TRUE(d.Keywords()->IsRowVisible(99999)) << "the only marked word is in view";
        Click(&d, kIdKeywordsAll);
        // The vocabulary has no highlights here, so Filter adds nothing and the count stays at
        // one.
        Click(&d, kIdKeywordsFilter);  // add mode: the vocabulary's highlights count
        EXPECT_EQ(d.KeywordCount()->GetValue(), "1 words");
        return int(wxID_CANCEL);
    });
}

TEST_F(SelectionDialogsTest, KeysTableRowsRunAsUseKeysTable) {
    f_ = OpenProject();
    vrb::Pages& pages = f_->Pages();
    pages.concordancePage.citationTemplate = "BCV";
    pages.concordancePage.keyText = "names";
    // A row already in the table before the dialog opens; it appears as the first grid row.
    pages.bench().keysTable().addKeysTableRow("Keys", "word", "beginning");

    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<KeysTable&>(dialog);
        wxGrid* g = d.Grid();
        EXPECT_EQ(d.GetTitle(), "Keys Table");
        EXPECT_EQ(g->GetNumberRows(), 8);
        EXPECT_EQ(g->GetColLabelValue(1), "Key Choice");
        EXPECT_EQ(g->GetCellValue(0, 0), "X") << "no row holds the key box's text";
        EXPECT_EQ(g->GetCellValue(0, 3), "beginning");
        EXPECT_EQ(g->GetCellValue(7, 1), "Keys");
        EXPECT_EQ(g->GetCellValue(7, 2), "prefix");
        g->SetCellValue(1, 2, "word");
        g->SetCellValue(1, 3, "names");
        g->SetCellValue(2, 1, "Phrase");
        g->SetCellValue(2, 3, "the heaven");
        // A left click on column 0 of row 2 moves the X marker there, clearing it from row 0.
        wxGridEvent click(g->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, g, 2, 0);
        g->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(g->GetCellValue(0, 0), "");
        EXPECT_EQ(g->GetCellValue(2, 0), "X");
        Photograph(d, "keys-table-dialog.png");
        Click(&d, wxID_OK);
        return d.GetReturnCode();
    });
    ASSERT_TRUE(ShowKeysTableDialog(f_, pages, f_->Host()));
    // Three rows survive: beginning, names and the heaven; the X-marked row's choice, modifier and
    // text become the page's key.
    EXPECT_EQ(pages.bench().keysTable().size(), 3);
    EXPECT_EQ(pages.concordancePage.keyChoice, "Phrase");
    EXPECT_EQ(pages.concordancePage.modifier, "prefix");
    EXPECT_EQ(pages.concordancePage.keyText, "the heaven");

    pages.concordancePage.useKeysTable = true;
    const vrb::ConcordanceResult result = pages.runConcordance(vrb::ConcordanceKind::Kwic);
    // Each of beginning, names and the heaven occurs once, giving three entries.
    EXPECT_EQ(result.summary, " 3 Entries, 3 citations") << "the page's key is a row already";
    EXPECT_TRUE(script_->messages.empty());

    // Export, Clear, Import.
    const wxString file = wxString((dir_ / "KeysTable.txt").string());
    script_->files.push_back(file);
    ASSERT_TRUE(ExportKeysTable(f_, pages, f_->Host()));
    ClearKeysTable(pages);
    EXPECT_TRUE(pages.bench().keysTable().empty());
    // Of three lines, the Series line is not taken, so two rows load, and phrase comes back as
    // Phrase.
    std::ofstream(file.ToStdString()) << "keys:word:names\nphrase:word:the earth\nSeries:word:x\n";
    script_->files.push_back(file);
    EXPECT_EQ(ImportKeysTable(f_, pages, f_->Host()), 2);
    EXPECT_EQ(pages.bench().keysTable().rows()[1],
              (vrb::KeysTableRow{"Phrase", "word", "the earth"}));
    script_->files.push_back("");
    // A cancelled chooser makes the import return -1.
    EXPECT_EQ(ImportKeysTable(f_, pages, f_->Host()), -1);
    ASSERT_GE(script_->fileRequests.size(), 2u);
    EXPECT_EQ(script_->fileRequests[0],
              "Choose a file||KeysTable.txt|Text files (*.txt)|*.txt|save");

    // Cancel changes nothing.
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<KeysTable&>(dialog);
        // An edit followed by Cancel leaves the two imported rows as they were.
        d.Grid()->SetCellValue(0, 3, "");
        Click(&d, wxID_CANCEL);
        return d.GetReturnCode();
    });
    EXPECT_FALSE(ShowKeysTableDialog(f_, pages, f_->Host()));
    EXPECT_EQ(pages.bench().keysTable().size(), 2);
}

TEST_F(SelectionDialogsTest, FilterChosenInTheDialogRestrictsAKwicToOneBook) {
    f_ = OpenProject();
    vrb::Pages& pages = f_->Pages();
    pages.concordancePage.citationTemplate = "BCV";
    pages.concordancePage.keyText = "the";
    pages.concordancePage.modifier = "word";

    // Without the filter both books answer.
    vrb::ConcordanceResult result = pages.runConcordance(vrb::ConcordanceKind::Kwic);
    // the occurs three times in Genesis verse 1 and twice in Exodus, so five entries.
    EXPECT_EQ(result.entryCount, 5);

    SetFiltered(pages, true);
    EXPECT_TRUE(pages.bench().filters().filtered);
    // The text the dialog opens from: book Gen and verses 1 to 2.
    pages.selection.filterText = "B:Gen&V=1-2";
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<ReferenceFilterDialog&>(dialog);
        EXPECT_EQ(d.GetTitle(), "Filter");
        wxGrid* select = d.SelectGrid();
        wxGrid* stop = d.StopGrid();
        EXPECT_EQ(select->GetId(), kIdSelectGrid);
        EXPECT_EQ(select->GetNumberCols(), 3);
        EXPECT_EQ(select->GetColLabelValue(0), "State");
        EXPECT_EQ(select->GetColLabelValue(1), "B");
        EXPECT_EQ(select->GetRowLabelValue(0), "Style");
        EXPECT_EQ(select->GetRowLabelValue(1), "Filter");
        EXPECT_EQ(select->GetCellValue(0, 1), "Pattern");
        EXPECT_EQ(select->GetCellValue(0, 2), "Formula");
        EXPECT_EQ(select->GetCellValue(1, 1), "Gen");
        EXPECT_EQ(select->GetCellValue(1, 0), "1");
        EXPECT_EQ(stop->GetNumberRows(), 1) << "the stop table has no rows";
        EXPECT_EQ(stop->GetCellValue(0, 1), "");
        EXPECT_EQ(select->GetGridCursorRow(), 0);
        EXPECT_EQ(select->GetGridCursorCol(), 1);

        // "New" rows up to eight; a "**" cell is refused at OK.
        for (int i = 0; i < 10; ++i) Click(&d, kIdStopNew);
        EXPECT_EQ(stop->GetNumberRows(), 9);
        EXPECT_EQ(stop->GetCellValue(8, 1), "zzzz");
        EXPECT_EQ(stop->GetCellValue(8, 2), "zzzz");
        EXPECT_EQ(stop->GetCellValue(0, 2), "Pattern");
        EXPECT_EQ(stop->GetRowLabelValue(8), "Filter");
        EXPECT_EQ(select->GetCellValue(0, 2), "Formula") << "New on stop leaves select alone";
        // A cell of G** is refused at OK: the dialog stays open, the cell is greyed and the cursor
        // moves to it.
        select->SetCellValue(1, 1, "G**");
        Photograph(d, "filter-dialog.png");
        Click(&d, wxID_OK);
        EXPECT_NE(d.GetReturnCode(), wxID_OK) << "the dialog stays open";
        EXPECT_EQ(select->GetCellBackgroundColour(1, 1), *wxLIGHT_GREY);
        EXPECT_EQ(select->GetGridCursorRow(), 1);
        select->SetCellValue(1, 1, "Gen");
        Click(&d, wxID_OK);
        EXPECT_NE(select->GetCellBackgroundColour(1, 1), *wxLIGHT_GREY);
        return d.GetReturnCode();
    });
    ASSERT_TRUE(ShowReferenceFilterDialog(f_, pages, f_->Host()));
    // OK stores the eight stop rows and the corrected select pattern in the bench's filters.
    EXPECT_EQ(pages.bench().filters().stop.rowCount, 8);
    EXPECT_EQ(pages.bench().filters().select.patternOf(0, 'B'), "Gen");

    // The run applies the text again: Genesis only.
    result = pages.runConcordance(vrb::ConcordanceKind::Kwic);
    // Only Genesis verses 1 and 2 pass, and the occurs three times there.
    EXPECT_EQ(result.entryCount, 3);
    std::ifstream in(pages.scratch().concordanceResults);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("Gen"), std::string::npos);
    EXPECT_EQ(html.find("Exo"), std::string::npos) << html;
    EXPECT_TRUE(script_->messages.empty());

    // Bad texts: the button's message and no dialog; no clauses, no dialog.
    const size_t shown = script_->shownTitles.size();
    // A text with a bare C gives the message Bad Filter.. and no dialog; an empty text gives
    // neither a dialog nor a message.
    pages.selection.filterText = "B:Gen&C";
    EXPECT_FALSE(ShowReferenceFilterDialog(f_, pages, f_->Host()));
    pages.selection.filterText = "";
    EXPECT_FALSE(ShowReferenceFilterDialog(f_, pages, f_->Host()));
    EXPECT_EQ(script_->shownTitles.size(), shown);
    EXPECT_EQ(script_->messages, std::vector<wxString>{"Bad Filter.."});
    // Turning the filter off through SetFiltered is also reflected in the page selection's flag.
    SetFiltered(pages, false);
    EXPECT_FALSE(pages.selection.filtered);
}

}  // namespace
}  // namespace vrb::gui
