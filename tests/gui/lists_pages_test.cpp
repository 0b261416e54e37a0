// The Word List and Statistics pages in a real main window on a small
// project: the four layouts with and without frequencies as the page shows
// them, the KeyWords source and its hidden buttons, the three Statistics
// sub-pages with the symbol views, the reset, and "Bad Filter".
#include <wx/grid.h>
#include <wx/notebook.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alphabet/encodings.h"
#include "app/front_panel.h"
#include "gui_test_support.h"
#include "project/project_lifecycle.h"
#include "scripted_prompts.h"
#include "select/keyword_selection.h"
#include "statistics/letter_frequencies_panel.h"
#include "statistics/statistics_ids.h"
#include "statistics/statistics_panel.h"
#include "support/recording_host.h"
#include "wordlist/word_list.h"
#include "wordlist/wordlist_ids.h"
#include "wordlist/wordlist_panel.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::ScriptedPrompts;
using testing::SendCommand;

// cat 1, dog 1, saw 1, the 2: V = 4, W = 5, longest word 3.
constexpr const char* kText = "the cat saw the dog\n";

// Reads the whole file in binary mode, so line ends and bytes above 127 come back unchanged; a
// file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds a small opened project and page helpers to the main-window fixture; every test here calls
// OpenProject first, because the helpers use frame_, prompts_, wordlist_ and statistics_, which
// only it sets.
class ListsPagesTest : public MainWindowTest {
  protected:
    // The main window with the small project opened from its file, the
    // list font 9 points so that it differs from the 8-point display font.
    MyFrame* OpenProject() {
        // Open() sets frame_, which Shown, PlainFile and the model helpers read later.
        MyFrame* f = Open();
        // The script is installed before the project is opened, so every message shown from here
        // on is recorded in prompts_->messages instead of opening a dialog.
        prompts_ = UseScriptedPrompts(f);
        f->SetSmallFonts(wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
                         wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        // The text and project go into a "projects" folder below the test's own temporary folder,
        // which TearDown removes.
        const auto project = SaveProject(
            "small.txt", kText, "small.vrb",
            [](vrb::Workbench&, vrb::ProjectDescription& d) { d.title = "Small"; }, "projects");
        // Opens the file directly rather than through File > Open, so no file prompt has to be
        // scripted.
        OpenProjectFile(*f, wxString(project.string()));
        EXPECT_TRUE(f->Workbench().hasProject());
        // These panels belong to the frame's window tree and stay valid only until TearDown
        // destroys the frame.
        wordlist_ = f->Front()->Wordlist();
        statistics_ = f->Front()->Statistics();
        return f;
    }

    // A click on a page's button, sent from the button as the toolkit does.
    void Click(wxWindow* page, int id) {
        // FindWindow searches the page and all its children by id; a failed ASSERT here leaves
        // only Click, not the test, so the missing id is still reported.
        wxWindow* button = page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        // The event object is the button itself, as a real click would set it.
        SendCommand(button, wxEVT_BUTTON, id);
    }
    // The radio value is set first and the event is then sent by hand, so the handler reads the
    // new state from the control.
    void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        SendCommand(radio, wxEVT_RADIOBUTTON, radio->GetId(), true);
    }
    // Layout is changed before the frequency box, each with its own event, so the page model gets
    // both settings before any list is built.
    void SetLayout(int layout, bool frequencies) {
        wordlist_->LayoutChoice()->SetSelection(layout);
        SendCommand(wordlist_->LayoutChoice(), wxEVT_COMBOBOX, wxID_ANY);
        wordlist_->FrequenciesCheck()->SetValue(frequencies);
        SendCommand(wordlist_->FrequenciesCheck(), wxEVT_CHECKBOX, wxID_ANY, frequencies);
    }

    // What a page's text shows, as the project's bytes.
    std::string Shown(const wxTextCtrl* text) {
        // Turns the control's text back into bytes with the display encoding, so it can be
        // compared byte for byte with the scratch file.
        return FromWx(text->GetValue(), frame_->Host().DisplayEncoding());
    }
    // The word list as written to the scratch file, read raw.
    std::string PlainFile() { return ReadBytes(frame_->Pages().scratch().wordListText); }

    // Every cell of a grid, row by row.
    static std::vector<std::vector<wxString>> Cells(wxGrid* grid) {
        // One inner vector per row is made up front; each row then gets its cells column by
        // column.
        std::vector<std::vector<wxString>> cells(grid->GetNumberRows());
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                cells[r].push_back(grid->GetCellValue(r, c));
        return cells;
    }
    // The model's grids as the page should show them.
    std::vector<std::vector<wxString>> ModelLetters() {
        // Each model row gives four cells in the grid's column order: capital, its count, small
        // letter, its count.
        std::vector<std::vector<wxString>> cells;
        for (const vrb::LetterRow& row : frame_->Pages().letterGrids().letters)
            cells.push_back({row.capital, row.capitalCount, row.small, row.smallCount});
        return cells;
    }
    // The symbol's raw bytes become one character each, so a byte above 127 compares the same way
    // the grid shows it.
    std::vector<std::vector<wxString>> ModelOthers() {
        std::vector<std::vector<wxString>> cells;
        for (const vrb::OtherRow& row : frame_->Pages().letterGrids().others)
            cells.push_back(
                {wxString::From8BitData(row.symbol.data(), row.symbol.size()), row.count});
        return cells;
    }
    // A grid with no rows also counts as blank.
    static bool AllBlank(wxGrid* grid) {
        for (const auto& row : Cells(grid))
            for (const wxString& cell : row)
                if (!cell.empty()) return false;
        return true;
    }

    ScriptedPrompts* prompts_ = nullptr;  // owned by the frame's host
    // Borrowed pointers into the frame's front panel; never deleted here.
    WordlistPanel* wordlist_ = nullptr;
    StatisticsPanel* statistics_ = nullptr;
};

// Checks the page as it is before any list has been made.
TEST_F(ListsPagesTest, WordListStartsEmptyWithItsControls) {
    OpenProject();
    EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:");
    EXPECT_TRUE(wordlist_->TextArea()->IsEmpty());
    EXPECT_TRUE(wordlist_->AllButton()->GetValue());
    EXPECT_EQ(wordlist_->LayoutChoice()->GetCount(), 4u);
    EXPECT_EQ(wordlist_->LayoutChoice()->GetString(1), "Columns Right Aligned");
    EXPECT_EQ(wordlist_->LayoutChoice()->GetSelection(), 0);
    EXPECT_TRUE(wordlist_->FrequenciesCheck()->GetValue());
    EXPECT_NE(wordlist_->FindWindow(kIdWordListButton), nullptr);
    // The list must neither wrap nor be editable, so each line of the file stays one visible line.
    const long style = wordlist_->TextArea()->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxTE_MULTILINE);
    EXPECT_TRUE(style & wxTE_DONTWRAP);
    EXPECT_FALSE(wordlist_->TextArea()->IsEditable());
}

// Every layout is tried with and without frequencies; for each, the shown text must equal the
// scratch file exactly, and three combinations are also checked against fixed text.
TEST_F(ListsPagesTest, EveryLayoutShowsThePlainFileByteForByte) {
    MyFrame* f = OpenProject();
    // Two layouts on the tiny corpus: F = 1, C = 3 + 3 = 6.
    struct Expected {
        int layout;
        bool frequencies;
        const char* text;
    };
    // With frequencies on, the count column is one digit wide here, because no word occurs ten or
    // more times.
    const Expected expected[] = {
        {vrb::kColumnsLeftAligned, true, "1 cat   1 dog   1 saw   2 the   \n"},
        {vrb::kOneColumn, true, " 1 cat\n 1 dog\n 1 saw\n 2 the\n"},
        {vrb::kOneColumn, false, "cat\ndog\nsaw\nthe\n"},
    };
    // Collects the file of every combination, 2 × kWordListLayoutCount in all, for the
    // distinctness check below.
    std::vector<std::string> seen;
    for (int layout = 0; layout < vrb::kWordListLayoutCount; ++layout) {
        for (bool frequencies : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "layout " << layout << " freq " << frequencies);
            SetLayout(layout, frequencies);
            EXPECT_EQ(f->Pages().wordListPage.layout, layout);
            EXPECT_EQ(f->Pages().wordListPage.frequencies, frequencies);
            Click(wordlist_, kIdWordListButton);
            const std::string file = PlainFile();
            EXPECT_FALSE(file.empty());
            EXPECT_EQ(Shown(wordlist_->TextArea()), file);
            // The text is shown from its start, not scrolled to the end.
            EXPECT_EQ(wordlist_->TextArea()->GetInsertionPoint(), 0);
            EXPECT_EQ(wordlist_->TextArea()->GetFont().GetPointSize(),
                      f->ProjectFont().GetPointSize());
            EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:  4 words");
            // Only the combinations listed in expected are compared with fixed text; the others
            // only have to match the file.
            for (const Expected& e : expected) {
                if (e.layout == layout && e.frequencies == frequencies) {
                    EXPECT_EQ(file, e.text);
                }
            }
            seen.push_back(file);
        }
    }
    // Each setting made its own list (the page did not show a stale one).
    std::sort(seen.begin(), seen.end());
    // After sorting, std::unique returns end() only when no two files are equal.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_TRUE(prompts_->messages.empty());
}

TEST_F(ListsPagesTest, KeyWordsSourceAndItsHiddenButtons) {
    MyFrame* f = OpenProject();
    // The selection flags are set on the vocabulary itself, with only "the" marked.
    vrb::Vocabulary& v = f->Workbench().project().vocabulary;
    for (std::size_t i = 0; i < v.size(); ++i) v.selected[i] = v.words[i] == "the" ? 1 : 0;
    // The keyword selection has to be rebuilt after the flags change, or the page would still use
    // the old selection.
    vrb::rebuildKeywordSelection(v);
    SetLayout(vrb::kOneColumn, true);
    Choose(wordlist_->KeyWordsButton());
    EXPECT_TRUE(f->Pages().wordListPage.keyWords);

    Click(wordlist_, kIdWordListButton);
    // Only "the" is left, with its count of 2, in the one-column layout.
    EXPECT_EQ(Shown(wordlist_->TextArea()), " 2 the\n");
    // The heading gives the selected word count over the whole vocabulary, 1 of 4.
    EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:  1/4 words (KeyWords)");

    // "Filtered" hides the buttons; their selection stays.
    wordlist_->ShowSourceButtons(false);
    EXPECT_FALSE(wordlist_->AllButton()->IsShown());
    EXPECT_FALSE(wordlist_->KeyWordsButton()->IsShown());
    wordlist_->ShowSourceButtons(true);
    EXPECT_TRUE(wordlist_->KeyWordsButton()->IsShown());
    EXPECT_TRUE(wordlist_->KeyWordsButton()->GetValue());

    // The same on the Statistics page.
    Choose(statistics_->KeyWordsButton());
    EXPECT_TRUE(f->Pages().statisticsPage.keyWords);
    // Hiding the buttons must not change the source already chosen, as the next check on the
    // KeyWords button shows.
    statistics_->ShowSourceButtons(false);
    EXPECT_FALSE(statistics_->AllButton()->IsShown());
    EXPECT_FALSE(statistics_->KeyWordsButton()->IsShown());
    statistics_->ShowSourceButtons(true);
    EXPECT_TRUE(statistics_->KeyWordsButton()->GetValue());
    Click(statistics_, kIdStatisticsButton);
    EXPECT_EQ(statistics_->ProfileHeading()->GetLabelText(),
              "Word Frequency Profile of 1/4 words based on the KeyWords");
    // Choosing All again clears the keyWords flag in the page model.
    Choose(statistics_->AllButton());
    EXPECT_FALSE(f->Pages().statisticsPage.keyWords);
}

TEST_F(ListsPagesTest, StatisticsFillsTheThreeSubPages) {
    MyFrame* f = OpenProject();
    // Before the first click the statistics heading holds a single blank.
    EXPECT_EQ(statistics_->ProfileHeading()->GetLabelText(), "Word Frequency Profile");
    EXPECT_EQ(statistics_->StatisticsHeading()->GetLabelText(), " ");
    // The three text pages, then the picture of the profile.
    EXPECT_EQ(statistics_->SubPages()->GetPageCount(), 4u);
    EXPECT_EQ(statistics_->SubPages()->GetPageText(2), "Letter Frequencies");
    EXPECT_EQ(statistics_->SubPages()->GetPageText(3), "Chart");
    for (int id : {kIdStatisticsAll, kIdStatisticsKeyWords, kIdStatisticsButton})
        EXPECT_NE(statistics_->FindWindow(id), nullptr) << id;
    LetterFrequencies* letters = statistics_->Letters();
    wxGrid* letterGrid = letters->LetterGrid();
    wxGrid* otherGrid = letters->OtherGrid();
    EXPECT_EQ(letterGrid->GetId(), kIdLetterGrid);
    EXPECT_EQ(otherGrid->GetId(), kIdOtherGrid);
    // The letter grid always has 256 rows, filled or not.
    EXPECT_EQ(letterGrid->GetNumberRows(), 256);
    EXPECT_EQ(letterGrid->GetColLabelValue(3), "Frequency");
    EXPECT_EQ(otherGrid->GetColLabelValue(0), "Symbol");
    // Column and grid widths are fixed sizes, so a layout change that moves them fails here.
    EXPECT_EQ(letterGrid->GetColSize(2), 70);
    EXPECT_EQ(letterGrid->GetSize().GetWidth(), 308);
    EXPECT_EQ(otherGrid->GetSize().GetWidth(), 175);
    EXPECT_FALSE(letterGrid->IsEditable());

    Click(statistics_, kIdStatisticsButton);

    // The model's texts are the reference the shown text must match after the display encoding.
    const vrb::StatisticsTexts& t = f->Pages().statistics();
    EXPECT_EQ(statistics_->ProfileHeading()->GetLabelText(),
              "Word Frequency Profile of 4 words based on the whole vocabulary");
    EXPECT_EQ(Shown(statistics_->ProfileText()), t.profileText);
    // A fixed row of the profile, so a change in the counts or the column spacing shows up.
    EXPECT_NE(t.profileText.find("        2            1             4             5"),
              std::string::npos);
    EXPECT_EQ(statistics_->StatisticsHeading()->GetLabelText(),
              "Statistics of 4 words based on the whole vocabulary");
    EXPECT_EQ(Shown(statistics_->StatisticsText()), t.statisticsText);
    // rfind from position 0 only finds a match at the start, so this is a starts-with check.
    EXPECT_EQ(t.statisticsText.rfind("Analysis based on the whole vocabulary\n", 0), 0u);
    EXPECT_EQ(statistics_->StatisticsText()->GetInsertionPoint(), 0);
    EXPECT_EQ(statistics_->ProfileText()->GetFont().GetPointSize(), 9);

    // The grids hold exactly the model's rows.
    ASSERT_FALSE(ModelLetters().empty());
    EXPECT_EQ(Cells(letterGrid), ModelLetters());
    EXPECT_EQ(Cells(otherGrid), ModelOthers());
    // Count cells use the 9-point list font set in OpenProject; letter cells use the project's
    // display font.
    EXPECT_EQ(letterGrid->GetCellFont(0, 1).GetPointSize(), 9) << "counts in the list font";
    EXPECT_EQ(letterGrid->GetCellFont(0, 0).GetPointSize(), f->ProjectFont().GetPointSize())
        << "letters in the display font";

    // A letter cell shows its symbol and codes; a count cell the lock.
    int rowT = -1;
    // If "T" appeared in more than one row, the last match would be used.
    for (int r = 0; r < letterGrid->GetNumberRows(); ++r)
        if (letterGrid->GetCellValue(r, 0) == "T") rowT = r;
    ASSERT_GE(rowT, 0);
    SymbolView* view = letters->LetterView();
    EXPECT_FALSE(view->LockShown());
    // Column 2 holds the small letter: 't' is 116 in decimal and 74 in hexadecimal, the two
    // numbers shown with two spaces between them.
    letterGrid->SetGridCursor(rowT, 2);
    EXPECT_EQ(view->Symbol(), "t");
    EXPECT_EQ(view->Codes(), "116  74");
    EXPECT_FALSE(view->LockShown());
    // On a count column the view shows the lock and no symbol.
    letterGrid->SetGridCursor(rowT, 3);
    EXPECT_TRUE(view->LockShown());
    EXPECT_EQ(view->Symbol(), "");
    // Back on the capital: 'T' is 84 decimal, 54 hex.
    letterGrid->SetGridCursor(rowT, 0);
    EXPECT_EQ(view->Codes(), "84  54");
    EXPECT_FALSE(view->LockShown());

    // The other grid: the blank occurred between words.
    int rowBlank = -1;
    for (int r = 0; r < otherGrid->GetNumberRows(); ++r)
        if (otherGrid->GetCellValue(r, 0) == " ") rowBlank = r;
    ASSERT_GE(rowBlank, 0);
    // The blank is 32 decimal, 20 hex.
    otherGrid->SetGridCursor(rowBlank, 0);
    EXPECT_EQ(letters->OtherView()->Codes(), "32  20");
    EXPECT_FALSE(letters->OtherView()->LockShown());
    otherGrid->SetGridCursor(rowBlank, 1);
    EXPECT_TRUE(letters->OtherView()->LockShown());

    // The sub-page follows the model both ways.
    statistics_->SelectSubPage(vrb::StatisticsSubPage::LetterFrequencies);
    EXPECT_EQ(statistics_->SubPages()->GetSelection(), 2);
    EXPECT_EQ(f->Pages().statisticsSubPage, vrb::StatisticsSubPage::LetterFrequencies);
    // Changing the notebook tab directly is read back through CurrentSubPage.
    statistics_->SubPages()->SetSelection(1);
    EXPECT_EQ(statistics_->CurrentSubPage(), vrb::StatisticsSubPage::ProjectStatistics);
}

// Two levels of clearing: a display refresh empties the results but keeps the headings, while a
// reset also returns the headings to their start text.
TEST_F(ListsPagesTest, ResetEmptiesBothPagesAndRefreshKeepsTheStatisticsHeading) {
    MyFrame* f = OpenProject();
    Click(wordlist_, kIdWordListButton);
    Click(statistics_, kIdStatisticsButton);
    ASSERT_FALSE(wordlist_->TextArea()->IsEmpty());
    ASSERT_FALSE(statistics_->ProfileText()->IsEmpty());

    // A new display font empties the results; the statistics heading stays.
    f->RefreshProjectDisplays();
    EXPECT_TRUE(wordlist_->TextArea()->IsEmpty());
    EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:  4 words");
    EXPECT_TRUE(statistics_->ProfileText()->IsEmpty());
    EXPECT_TRUE(statistics_->StatisticsText()->IsEmpty());
    EXPECT_EQ(statistics_->ProfileHeading()->GetLabelText(), "Word Frequency Profile");
    EXPECT_EQ(statistics_->StatisticsHeading()->GetLabelText(),
              "Statistics of 4 words based on the whole vocabulary");
    EXPECT_TRUE(AllBlank(statistics_->Letters()->LetterGrid()));
    EXPECT_TRUE(AllBlank(statistics_->Letters()->OtherGrid()));

    Click(wordlist_, kIdWordListButton);
    Click(statistics_, kIdStatisticsButton);
    // A non-default layout is chosen before the reset, to show that the reset keeps page settings.
    SetLayout(vrb::kPacked, false);
    f->ResetPages();
    EXPECT_TRUE(wordlist_->TextArea()->IsEmpty());
    EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:");
    EXPECT_EQ(wordlist_->LayoutChoice()->GetSelection(), vrb::kPacked) << "settings stay";
    // After the reset the page model no longer has a word list.
    EXPECT_FALSE(f->Pages().hasWordList());
    EXPECT_TRUE(statistics_->ProfileText()->IsEmpty());
    EXPECT_TRUE(statistics_->StatisticsText()->IsEmpty());
    EXPECT_EQ(statistics_->ProfileHeading()->GetLabelText(), "Word Frequency Profile");
    EXPECT_EQ(statistics_->StatisticsHeading()->GetLabelText(), " ");
    // The grid keeps its 256 rows; only their cells are blanked.
    EXPECT_EQ(statistics_->Letters()->LetterGrid()->GetNumberRows(), 256);
    EXPECT_TRUE(AllBlank(statistics_->Letters()->LetterGrid()));
    EXPECT_TRUE(AllBlank(statistics_->Letters()->OtherGrid()));
    // The letter view falls back to its placeholder text once no cell is shown.
    EXPECT_EQ(statistics_->Letters()->LetterView()->Codes(), "The decimal and hexadecimal values");
}

// A filter that cannot be parsed must leave both pages, the grids and the scratch file exactly as
// the last good run left them.
TEST_F(ListsPagesTest, BadFilterKeepsWhatBothPagesShow) {
    MyFrame* f = OpenProject();
    Click(wordlist_, kIdWordListButton);
    Click(statistics_, kIdStatisticsButton);
    // Everything shown after the good run is copied here for comparison after the failing run.
    const wxString list = wordlist_->TextArea()->GetValue();
    const std::string file = PlainFile();
    const wxString profile = statistics_->ProfileText()->GetValue();
    const wxString heading = statistics_->StatisticsHeading()->GetLabelText();
    const auto letters = Cells(statistics_->Letters()->LetterGrid());

    // The filter is set on the page model directly, not through its dialog.
    f->Pages().selection.filtered = true;
    f->Pages().selection.filterText = "b:Gen";  // small letters are no field key
    Click(wordlist_, kIdWordListButton);
    Click(statistics_, kIdStatisticsButton);

    // One message per click, word list first and then statistics.
    const std::vector<wxString> messages = {"Bad Filter", "Bad Filter"};
    EXPECT_EQ(prompts_->messages, messages);
    EXPECT_EQ(wordlist_->TextArea()->GetValue(), list);
    EXPECT_EQ(wordlist_->Heading()->GetLabelText(), "Word List:  4 words");
    // The scratch file is not rewritten by the failed run.
    EXPECT_EQ(PlainFile(), file);
    EXPECT_EQ(statistics_->ProfileText()->GetValue(), profile);
    EXPECT_EQ(statistics_->StatisticsHeading()->GetLabelText(), heading);
    EXPECT_EQ(Cells(statistics_->Letters()->LetterGrid()), letters);
}

}  // namespace
}  // namespace vrb::gui
