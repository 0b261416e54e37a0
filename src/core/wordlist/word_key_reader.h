// The word-order key reader over the project's scanner: reads the first word
// of a text the way the vocabulary build reads words, giving its display form
// and its collation key. The reverse-spelling order (InvertWordTable) and
// anything else that needs a word's key outside a file read use it.
#pragma once

#include "host.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "wordlist/word_table.h"

namespace vrb {

class Workbench;

// A reader over `automaton`, which must hold the program of `scanner`
// (loaded) whenever the reader is called; each call replaces the
// automaton's input text. automaton, scanner and host must outlive the
// reader. mergeCapitals: words are spelled in small forms and the key has no
// case level, as in the vocabulary build. The reader returns false for a
// text that yields no word or only a word with an empty display form.
WordKeyReader makeWordKeyReader(Automaton& automaton, const Scanner& scanner, bool mergeCapitals,
                                Host& host);

// The reader of the workbench's project: its automaton, scanner, capital
// rule and host. The workbench must outlive the reader; the reader reads the
// capital rule when it is made.
WordKeyReader makeWordKeyReader(Workbench& bench);

}  // namespace vrb
