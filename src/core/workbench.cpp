/*
 * Implements the workbench's session operations on one project: loading the alphabet library,
 * making and checking descriptions, generating the scanner, and committing, opening and saving,
 * together with the single operation slot. Commit and open take the slot through OperationGuard
 * and return with ok false when it is already held; both finish in activate, which derives the
 * texts shown. A commit with buildvocab builds the vocabulary and, when writeIndex_ is set, a
 * positional index kept in builtIndex_. indexDue_ then makes the next successful save write that
 * index beside the project file, or remove an older one. An open with warnings clears clean_,
 * which blocks saving until the next commit sets it again.
 */
#include "workbench.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "alphabet/alphabet_file.h"
#include "index/index_builder.h"
#include "index/text_index.h"
#include "vocabulary/vocabulary_build.h"

namespace vrb {

Workbench::~Workbench() = default;

Workbench::Workbench(Host& host) : host_(host) {
    // The set holds its default entry before any library file is loaded.
    alphabets_.ensureDefault();
}

bool Workbench::loadAlphabetLibrary(const std::string& path) {
    AlphabetFileResult r = loadAlphabetFile(path, false, alphabets_, host_);
    // This runs again after the load, so a missing or empty file still leaves the default. The
    // return value tells only whether the file itself loaded.
    alphabets_.ensureDefault();
    return r.status == AlphabetFileStatus::Loaded;
}

Alphabet Workbench::defaultProjectAlphabet() const {
    if (const Alphabet* english = alphabets_.find("English")) return *english;
    if (!alphabets_.empty()) return alphabets_.at(0);
    return defaultAlphabet();
}

ProjectDescription Workbench::newProjectDescription() const {
    ProjectDescription d;
    Alphabet a = defaultProjectAlphabet();
    d.alphabet = a.name;
    d.capital = a.capital;
    d.smaller = a.smaller;
    d.codings = a.codings;
    d.hint = a.hint;
    return d;
}

ProjectDescription Workbench::describeProject() const {
    const ScanningRules& r = project_.rules;
    ProjectDescription d;
    d.title = project_.title;
    d.files = project_.files;
    d.os = project_.os;
    d.fontname = r.fontname;
    d.fontencoding = r.fontencoding;
    d.charset = r.charset;
    d.buildvocab = r.buildvocab;
    d.mergecapitals = r.mergecapitals;
    d.alphabet = r.alphabet;
    d.capital = r.capital;
    d.smaller = r.smaller;
    d.codings = r.codings;
    // The record keeps the hint with one trailing space.
    d.hint = r.hint;
    // Exactly one trailing space is removed: the one commitProject appends. Describing and then
    // re-committing therefore leaves the hint unchanged, even a hint that ends in a space.
    if (!d.hint.empty() && d.hint.back() == ' ') d.hint.pop_back();
    d.references = r.references;
    d.refbegin = r.refbegin;
    d.refend = r.refend;
    d.comments = r.comments;
    d.begincomment = r.begincomment;
    d.endcomment = r.endcomment;
    d.eol = r.eol;
    d.join = r.join;
    d.endhyphen = r.endhyphen;
    d.refvalue = r.refvalue;
    d.refmeaning = r.refmeaning;
    return d;
}

bool Workbench::validateProject(const ProjectDescription& d) {
    if (d.title.empty()) {
        host_.showMessage("Please supply a title for this project");
        return false;
    }
    if (d.files.empty()) {
        host_.showMessage("No files in the project");
        return false;
    }
    // Only the box check's message is shown here. The alphabet check after it receives the host,
    // and its error code alone decides the result.
    std::string problem = alphabetBoxProblem(d.capital, d.smaller, d.codings);
    if (!problem.empty()) {
        host_.showMessage(problem);
        return false;
    }
    return validateAlphabet(d.capital, d.smaller, d.codings, true, host_).error == kAlphabetValid;
}

bool Workbench::generateScanner() {
    // The scanner is built into a local, and scanner_ is replaced only after both the build and
    // the automaton load succeed.
    Scanner fresh;
    if (!buildScanner(project_.rules, host_, fresh)) return false;
    if (!automaton_.loadProgram(fresh.program, fresh.classTables, host_)) return false;
    scanner_ = std::move(fresh);
    return true;
}

ProjectActivation Workbench::commitProject(const ProjectDescription& d) {
    ProjectActivation result;
    OperationGuard guard(*this);
    // When another operation holds the slot, the commit returns ok false without any message; the
    // guard frees the slot on every return.
    if (!guard.held()) return result;
    // Every path after this point reaches the busy(false) at the end, so the cursor is always
    // restored.
    host_.busy(true);

    Project& p = project_;
    ScanningRules& r = p.rules;
    {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        p.date = projectDateText(local);
    }
    p.title = d.title;
    p.os = d.os;
    p.files = d.files;

    // Counts start again from nothing. The stored word list, keyword
    // selection and letter frequencies stay until a build replaces them: a
    // commit that only renames a project must not lose its words.
    Vocabulary& kept = p.vocabulary;
    kept.wordcount = kept.vocabcount = kept.totallinecount = kept.totalline = 0;
    kept.maxwordwidth = kept.maxdigits = 0;
    p.rcount = 0;
    r.others.clear();

    r.fontname = d.fontname;
    // The font size and style are not in the description and are reset to 8-point regular on every
    // commit.
    r.fontsize = 8;
    r.fontbold = r.fontitalic = r.fontunderline = false;
    r.fontencoding = d.fontencoding;
    r.charset = d.charset;

    r.buildvocab = d.buildvocab;
    r.mergecapitals = d.mergecapitals;
    r.map = "0123456";
    r.capital = d.capital;
    r.smaller = d.smaller;
    r.codings = d.codings;
    r.alphabet = d.alphabet;
    r.hint = d.hint + " ";

    r.references = d.references;
    r.refbegin = d.refbegin;
    r.refend = d.refend;
    r.comments = d.comments;
    r.begincomment = d.begincomment;
    r.endcomment = d.endcomment;
    // An empty end-of-line field is stored as a single space.
    r.eol = d.eol.empty() ? std::string(" ") : d.eol;
    r.join = d.join;
    r.endhyphen = d.endhyphen;
    r.sentence.clear();
    r.rmkey.clear();
    r.rmcontext.clear();
    r.refvalue = d.refvalue;
    r.refmeaning = d.refmeaning;

    r.refsused.fill(0);
    // refsused is rebuilt from nothing: 'L' is always marked, and each letter A to Z that has a
    // refvalue is added after the build.
    r.refsused['L'] = 1;
    hasProject_ = true;
    clean_ = true;

    bool truncated = false;
    if (r.buildvocab) {
        VocabularyBuildOptions build;
        // The project remembers how this build read its texts.
        p.transcode = options_.transcode;
        // Code page 0 stands for no transcoding.
        build.transcodeCodePage = options_.transcode ? r.fontencoding : 0;
        // The due flag is set before the build, so even a failed build makes the next save deal
        // with the index file.
        builtIndex_.reset();
        indexDue_ = true;
        std::unique_ptr<ProjectIndexMaker> indexMaker;
        if (writeIndex_) {
            // Relative text names are read against the project's folder, as
            // the concordance run reads them.
            builtIndex_ = std::make_unique<TextIndex>();
            std::error_code error;
            // The error_code overload does not throw. An empty projectPath gives the index maker
            // an empty folder.
            const std::filesystem::path project = std::filesystem::absolute(d.projectPath, error);
            indexMaker = std::make_unique<ProjectIndexMaker>(
                *builtIndex_,
                d.projectPath.empty() ? std::string() : project.parent_path().string());
            build.index = indexMaker.get();
        }
        VocabularyBuildResult built = buildVocabulary(p, scanner_, automaton_, host_, build);
        // If the build does not report the index as built, it is discarded, and the next save
        // removes any older index.
        if (!built.indexBuilt) builtIndex_.reset();
        truncated = built.truncated;
        result.ok = built.ok;
    } else {
        // Without a build only the scanner is regenerated; the kept vocabulary is left as it was.
        result.ok = generateScanner();
    }

    // Bytes seen in the text that never began a word.
    const Vocabulary& v = p.vocabulary;
    // Byte 0 is skipped. Example: a '-' that occurs in the text but never starts a word goes into
    // others.
    for (int c = 1; c < 256; ++c) {
        if (v.distribution[c] >= 1 && !v.firstLetters[c]) r.others.push_back(static_cast<char>(c));
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        if (!r.refvalue[c].empty()) r.refsused[c] = 1;
    }

    ProjectActivation texts = activate(truncated);
    result.summary = texts.summary;
    // Without a build the kept words are no fresh selection.
    result.keywordSummary = r.buildvocab ? texts.keywordSummary : keywordSummary({}, false);
    result.referenceLetters = texts.referenceLetters;
    host_.setStatus(1, d.projectPath);
    host_.setStatus(2, p.title);
    host_.setStatus(3, result.summary);
    host_.busy(false);
    return result;
}

ProjectActivation Workbench::activate(bool truncated) {
    ProjectActivation a;
    a.summary = projectSummary(project_, truncated);
    a.keywordSummary = keywordSummary(project_.vocabulary.selection.words, truncated);
    a.referenceLetters = usedReferenceLetters(project_.rules);
    return a;
}

ProjectActivation Workbench::openProject(const std::string& path) {
    ProjectActivation result;
    OperationGuard guard(*this);
    if (!guard.held()) return result;
    // The file is read into a copy: a damaged file leaves the open project
    // as it was instead of half overwritten.
    Project read = project_;
    ReadProjectStatus status = ReadProjectFile(path, read, host_);
    if (status != ReadProjectStatus::Success && status != ReadProjectStatus::ReadWithWarnings)
        return result;
    project_ = std::move(read);
    hasProject_ = true;
    // ReadWithWarnings activates the project but leaves it unclean, so saveProject refuses it.
    clean_ = status == ReadProjectStatus::Success;
    result = activate(false);
    // ok reflects only whether the scanner was generated; the read already succeeded.
    result.ok = generateScanner();
    host_.setStatus(1, path);
    host_.setStatus(2, project_.title);
    host_.setStatus(3, result.summary);
    return result;
}

bool Workbench::saveProject(const std::string& path, const std::string& os, std::string* error) {
    if (!clean_) {
        if (error) *error = "the project was read from a damaged file and is not saved";
        return false;
    }
    FileLock forTheWrite;
    // A path already held through lockProjectFile is written under that lock. Otherwise a local
    // lock is taken for the write, and failing to get it returns false with the reason.
    if (!lock_.holds(path) && !forTheWrite.lock(path, error)) return false;
    host_.busy(true);
    ProjectFileStamp stamp;
    stamp.os = os;
    bool ok = WriteProjectFile(path, project_, stamp, error, &host_);
    // The index is handled only after the project file was written, and only once per build.
    if (ok && indexDue_) {
        // The index of the last build goes beside the project; without one,
        // an older index there is removed. A failed write leaves no index,
        // which only makes runs read all the text.
        const std::string indexPath = textIndexPath(path);
        indexProblem_.clear();
        std::error_code ec;
        if (std::filesystem::exists(indexPath, ec) &&
            !std::filesystem::is_regular_file(indexPath, ec)) {
            // A folder or a pipe of the user's is left alone, and said so.
            indexProblem_ = indexPath + " is not a regular file";
        } else if (!builtIndex_) {
            // When the last build made no index, any older index file is removed.
            std::remove(indexPath.c_str());
        } else if (!writeTextIndex(indexPath, *builtIndex_, &host_)) {
            indexProblem_ = "cannot write " + indexPath;
            std::remove(indexPath.c_str());
        } else {
            // The index tells what the texts hold: no one may read it who
            // may not read the project.
            const auto project = std::filesystem::status(path, ec);
            // The index gets the project file's permissions; if the project's status cannot be
            // read, they are left unchanged.
            if (!ec) std::filesystem::permissions(indexPath, project.permissions(), ec);
        }
        // Both are cleared whatever happened, so a later save without a new build leaves the index
        // file alone.
        builtIndex_.reset();
        indexDue_ = false;
    }
    host_.busy(false);
    if (ok) host_.setStatus(1, path);
    return ok;
}

bool Workbench::lockProjectFile(const std::string& path, std::string* error) {
    return lock_.lock(path, error);
}

bool Workbench::beginOperation() {
    // The slot is a plain flag. A caller that already holds it gets false here, so commit and open
    // fail when it is held.
    if (running_) return false;
    running_ = true;
    return true;
}

void Workbench::endOperation() {
    running_ = false;
}

}  // namespace vrb
