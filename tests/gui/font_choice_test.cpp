// "Font Choice" over the machine's fonts: the 34 code pages with the font
// mapper's names, CP1251 accepted with a Cyrillic face and giving charset
// 204, a code page the face cannot show greyed and refused with the exact
// message, the "Fixed Width" toggle, and the byte/text edge of code pages.
#include "alphabet/font_choice.h"

#include <wx/defs.h>
#include <wx/fontmap.h>
#include <wx/listctrl.h>

#include "alphabet/code_pages.h"
#include "alphabet/encodings.h"
#include "alphabet/face_coverage.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::ScriptedPrompts;

// fonts-liberation: a fixed-width face with Latin, Greek and Cyrillic, no Thai.
constexpr const char* kFace = "Liberation Mono";

int RowOf(wxFontEncoding encoding) {
    int i = 0;
    for (const vrb::CodePageRow& row : vrb::codePageRows()) {
        if (WxEncodingOf(row) == encoding) return i;
        ++i;
    }
    return -1;
}

TEST_F(MainWindowTest, FontChoiceAcceptsCp1251WithACyrillicFace) {
    Open();
    ScriptedPrompts prompts;
    FontChoice d(frame_, prompts, false, kFace, wxFONTENCODING_CP1252);
    EXPECT_EQ(d.GetTitle(), "Font Choice");
    EXPECT_EQ(d.CodePageName(), wxFontMapper::GetEncodingName(wxFONTENCODING_CP1252));
    EXPECT_EQ(d.Charset(), 0);

    const wxString cp1251 = wxFontMapper::GetEncodingName(wxFONTENCODING_CP1251);
    ASSERT_TRUE(d.SelectCodePage(cp1251));
    ASSERT_TRUE(d.SelectFace(kFace));
    EXPECT_FALSE(d.IsRowGreyed(RowOf(wxFONTENCODING_CP1251)));
    EXPECT_TRUE(d.TryAccept());
    EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(d.Encoding(), wxFONTENCODING_CP1251);
    EXPECT_EQ(d.Charset(), 204);
    EXPECT_EQ(d.FaceName(), kFace);
}

TEST_F(MainWindowTest, FontChoiceListsTheTableAndRefusesWhatTheFaceCannotShow) {
    Open();
    ScriptedPrompts prompts;
    FontChoice d(frame_, prompts, false, kFace, wxFONTENCODING_CP1252);
    auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(kIdCodePageList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 34);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "codepage");
    list->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "codepage description");
    // Unknown encodings carry their short name after the mapper's text.
    const int mac = RowOf(wxFONTENCODING_MACKEYBOARD);
    if (wxFontMapper::GetEncodingDescription(wxFONTENCODING_MACKEYBOARD).StartsWith("Unknown")) {
        EXPECT_TRUE(list->GetItemText(mac, 1).EndsWith("MACKEYBOARD"));
    }
    EXPECT_EQ(list->GetItemText(RowOf(wxFONTENCODING_CP1250), 0),
              wxFontMapper::GetEncodingName(wxFONTENCODING_CP1250));

    // Cases of the charset table: row, charset.
    const std::pair<wxFontEncoding, int> charsets[] = {
        {wxFONTENCODING_CP1250, 238}, {wxFONTENCODING_CP1251, 204}, {wxFONTENCODING_CP1252, 0},
        {wxFONTENCODING_CP1253, 161}, {wxFONTENCODING_CP437, 255},  {wxFONTENCODING_KOI8, 0},
    };
    for (auto [encoding, charset] : charsets) {
        ASSERT_TRUE(d.SelectCodePage(wxFontMapper::GetEncodingName(encoding)));
        EXPECT_EQ(d.Charset(), charset) << encoding;
    }

    // Thai is beyond the face: the row is greyed and OK is refused.
    const int thai = RowOf(wxFONTENCODING_CP874);
    EXPECT_TRUE(d.IsRowGreyed(thai));
    EXPECT_EQ(list->GetItemTextColour(thai), wxColour("LIGHT GREY"));
    EXPECT_FALSE(d.IsRowGreyed(RowOf(wxFONTENCODING_CP1253)));
    const wxString thaiName = wxFontMapper::GetEncodingName(wxFONTENCODING_CP874);
    ASSERT_TRUE(d.SelectCodePage(thaiName));
    EXPECT_FALSE(d.TryAccept());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0],
              "This combination of font facename(Liberation Mono) and "
              "codepage(" +
                  thaiName + ") is not valid - try again");
    EXPECT_NE(d.GetReturnCode(), wxID_OK);
}

TEST_F(MainWindowTest, FixedWidthTwiceReturnsTheFullListWithTheFaceSelected) {
    Open();
    ScriptedPrompts prompts;
    FontChoice d(frame_, prompts, false, kFace, wxFONTENCODING_CP1252);
    const int all = d.FaceCount();
    d.SetFixedWidth(true);
    const int fixed = d.FaceCount();
    EXPECT_LT(fixed, all) << "proportional faces such as Liberation Sans go";
    EXPECT_GT(fixed, 0);
    d.SetFixedWidth(false);
    EXPECT_EQ(d.FaceCount(), all);
    auto* faces = dynamic_cast<wxListCtrl*>(d.FindWindow(kIdFaceList));
    ASSERT_NE(faces, nullptr);
    const long selected = faces->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    ASSERT_NE(selected, -1);
    EXPECT_EQ(faces->GetItemText(selected), kFace);
}

// The window edge keeps every byte: 1251 text round-trips, and a byte that
// Windows-1252 leaves undefined still becomes a character and comes back.
TEST(Encodings, BytesBecomeTextAndBackInTheProjectsCodePage) {
    const std::string cyrillic = "\xCC\xEE\xF1\xEA\xE2\xE0";  // "Москва" in 1251
    EXPECT_EQ(ToWx(cyrillic, wxFONTENCODING_CP1251), wxString::FromUTF8("Москва"));
    EXPECT_EQ(FromWx(wxString::FromUTF8("Москва"), wxFONTENCODING_CP1251), cyrillic);
    const std::string undefined = "a\x81z";
    EXPECT_EQ(ToWx(undefined, wxFONTENCODING_CP1252).length(), 3u);
    EXPECT_EQ(FromWx(ToWx(undefined, wxFONTENCODING_CP1252), wxFONTENCODING_CP1252), undefined);
    EXPECT_EQ(FromWx(wxString::FromUTF8("Ж"), wxFONTENCODING_CP1252), "?");
    EXPECT_EQ(WxEncodingForCodePage(1251), wxFONTENCODING_CP1251);
    EXPECT_EQ(WxEncodingForCodePage(0), wxFONTENCODING_CP1252);
    EXPECT_EQ(CodePageOfWxEncoding(wxFONTENCODING_CP1250), 1250);
}

}  // namespace
}  // namespace vrb::gui
