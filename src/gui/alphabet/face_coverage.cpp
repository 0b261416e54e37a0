/*
 * Decides whether a font face can draw the upper half of an encoding. A code page with no
 * converter is refused first. Under GTK, the fontconfig functions are looked up once at run time;
 * fontconfig is asked which font it would use for the face. Each drawable character that ToWx
 * gives for bytes 0x80 to 0xFF is then checked against that font's character set. Elsewhere, or
 * when fontconfig cannot be loaded, wxFontMapper answers.
 */
#include "alphabet/face_coverage.h"

#include <wx/fontmap.h>

#include "alphabet/encodings.h"

#if defined(__WXGTK__)
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
// Defined only for GTK builds; it guards both the fontconfig helper and its use in FaceCanShow.
#define VRB_ASK_FONTCONFIG 1
#endif

namespace vrb::gui {

namespace {

#ifdef VRB_ASK_FONTCONFIG
// The toolkit already runs on fontconfig; its functions are taken from the
// loaded library so that the program needs no link of its own to it.
struct FontConfig {
    // decltype gives each pointer the exact type of the fontconfig function, so calls are checked
    // against the header although no symbol is linked.
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetCharSet) patternGetCharSet = nullptr;
    decltype(&FcCharSetHasChar) charSetHasChar = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    // True only when all eight functions were found; AskFontConfig returns -1 otherwise.
    bool ok = false;

    FontConfig() {
        // RTLD_NOLOAD first takes the copy already in the process without loading one; only if
        // that fails is the library loaded. The handle is never closed, so the pointers stay
        // valid.
        void* lib = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (lib == nullptr) lib = dlopen("libfontconfig.so.1", RTLD_LAZY);
        if (lib == nullptr) return;
        Take(lib, patternCreate, "FcPatternCreate");
        Take(lib, patternAddString, "FcPatternAddString");
        Take(lib, configSubstitute, "FcConfigSubstitute");
        Take(lib, defaultSubstitute, "FcDefaultSubstitute");
        Take(lib, fontMatch, "FcFontMatch");
        Take(lib, patternGetCharSet, "FcPatternGetCharSet");
        Take(lib, charSetHasChar, "FcCharSetHasChar");
        Take(lib, patternDestroy, "FcPatternDestroy");
        ok = patternCreate && patternAddString && configSubstitute && defaultSubstitute &&
             fontMatch && patternGetCharSet && charSetHasChar && patternDestroy;
    }

    template <typename F>
    static void Take(void* lib, F& f, const char* name) {
        // dlsym gives null for a missing name, which leaves ok false.
        f = reinterpret_cast<F>(dlsym(lib, name));
    }
};

const FontConfig& Fc() {
    // A function-local static, built once on first call; C++ makes that initialisation
    // thread-safe.
    static const FontConfig fc;
    return fc;
}

// -1 when fontconfig cannot be asked, else 0 or 1.
int AskFontConfig(const wxString& face, wxFontEncoding encoding) {
    const FontConfig& fc = Fc();
    if (!fc.ok) return -1;
    FcPattern* pattern = fc.patternCreate();
    if (pattern == nullptr) return -1;
    // The UTF-8 buffer is kept in name so its data outlives the patternAddString call.
    const wxScopedCharBuffer name = face.utf8_str();
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.data()));
    // Runs the configuration and default substitutions before matching, so the match is the font
    // fontconfig would actually choose for this family.
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, pattern, &result);
    fc.patternDestroy(pattern);
    // No match counts as "cannot show" (0), not as "cannot ask", so the mapper is not consulted.
    if (match == nullptr) return 0;
    FcCharSet* chars = nullptr;
    int answer = 0;
    // Without a charset in the match, answer stays 0.
    if (fc.patternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && chars != nullptr) {
        answer = 1;
        std::string upper;
        for (int b = 0x80; b <= 0xFF; ++b) upper.push_back(static_cast<char>(b));
        // Goes through ToWx, so bytes the code page leaves undefined are tested as their Latin-1
        // fallback characters.
        for (wxUniChar c : ToWx(upper, encoding)) {
            const unsigned long code = c.GetValue();
            // Skips C0 and C1 controls and DEL; a byte that decodes to U+0081, for example, is not
            // checked.
            if (code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;  // controls draw nothing
            if (!fc.charSetHasChar(chars, static_cast<FcChar32>(code))) {
                answer = 0;
                break;
            }
        }
    }
    fc.patternDestroy(match);
    return answer;
}
#endif

}  // namespace

bool FaceCanShow(const wxString& face, wxFontEncoding encoding) {
    if (!CanConvert(encoding)) return false;
#ifdef VRB_ASK_FONTCONFIG
    const int answer = AskFontConfig(face, encoding);
    // Only 0 or 1 decides; -1 falls through to the mapper.
    if (answer >= 0) return answer == 1;
#endif
    return wxFontMapper::Get()->IsEncodingAvailable(encoding, face);
}

}  // namespace vrb::gui
