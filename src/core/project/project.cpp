/*
 * Builds the record of a new project from a chosen alphabet, reads the reference letters in use
 * and formats the status-bar and keyword summary texts. Each function reads only the record or
 * rules it is given.
 */
#include "project/project.h"

#include <cstdio>

namespace vrb {

Project newProject(const ProjectAlphabet& alphabet) {
    Project project;
    project.title = kDefaultProjectTitle;
    ScanningRules& rules = project.rules;
    rules = ScanningRules{};
    rules.alphabet = alphabet.name;
    rules.capital = alphabet.capital;
    rules.smaller = alphabet.smaller;
    rules.codings = alphabet.codings;
    rules.hint = alphabet.hint + " ";
    resetReferenceTable(rules);
    // All marks are cleared first, so 'L' is the only used letter and usedReferenceLetters then
    // gives "L".
    rules.refsused.fill(0);
    rules.refsused['L'] = 1;
    return project;
}

void resetReferenceTable(ScanningRules& rules) {
    for (std::string& value : rules.refvalue) value.clear();
    for (std::string& meaning : rules.refmeaning) meaning.clear();
}

std::string usedReferenceLetters(const ScanningRules& rules) {
    std::string letters;
    // Byte 0 is skipped; each other byte with a mark above 0 is appended in ascending order.
    for (int c = 1; c < 256; ++c) {
        if (rules.refsused[c] > 0) letters += static_cast<char>(c);
    }
    return letters;
}

namespace {

// "%ld <noun>" with "s" unless the count is 1.
std::string counted(long count, const char* noun) {
    char buffer[64];
    // For example, counted(1, "file") gives "1 file" and counted(3, "line") gives "3 lines".
    std::snprintf(buffer, sizeof buffer, "%ld %s%s", count, noun, count == 1 ? "" : "s");
    return buffer;
}

}  // namespace

std::string projectSummary(const Project& project, bool markTruncated) {
    const Vocabulary& v = project.vocabulary;
    std::string text = counted(project.filecount(), "file");
    // Lines, words and vocabulary appear only once a build counted at least one word; before that
    // the summary is the file count alone.
    if (v.wordcount >= 1) {
        text += ", " + counted(v.totallinecount, "line");
        text += ", " + counted(v.wordcount, "word");
        char buffer[64];
        // The ">" prefix needs both markTruncated and a truncated vocabulary.
        std::snprintf(buffer, sizeof buffer, markTruncated && v.truncated ? ">%ld" : "%ld",
                      static_cast<long>(v.vocabcount));
        text += ", ";
        text += buffer;
        text += " word vocabulary";
    }
    return text;
}

std::string keywordSummary(const std::vector<std::string>& words, bool truncated) {
    if (words.empty()) return "No words selected";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer,
                  truncated ? ">%d words: " : "%d words: ", static_cast<int>(words.size()));
    std::string text = buffer;
    // At most three words are shown, each with a trailing comma; {"a","b","c","d"} gives "4 words:
    // a,b,c,".
    for (std::size_t i = 0; i < words.size() && i < 3; ++i) text += words[i] + ",";
    return text;
}

}  // namespace vrb
