// Setting up a run of the concordance generator, reading in halves, and
// the plan of what to read; the scan is in generator_scan.cpp, sorting and
// output in generator_output.cpp.
#include "concordance/concordance_generator.h"

#include "concordance/generator_state.h"

namespace vrb {

using namespace generation;

GeneratorSettings GeneratorSettings::fromOptions(const Options& options) {
    GeneratorSettings s;
    s.context = std::clamp(options.context, 0, 100);
    s.whole = options.whole;
    s.bold = options.bold;
    s.kdot = options.kdot;
    s.occFreq = options.occFreq;
    s.citRefs = options.citRefs;
    s.let = options.let;
    s.repeated = options.repeated;
    s.refSep = options.refSep;
    s.width = wordlistWidthValue(options.wordlistWidth);
    s.leadingZero = options.leadingZero;
    return s;
}

ConcordanceGenerator::ConcordanceGenerator(Host& host, std::atomic<bool>& stop)
    : host_(host), stop_(stop), window_(std::make_unique<TokenWindow>()) {}

ConcordanceGenerator::~ConcordanceGenerator() = default;

bool ConcordanceGenerator::stopped() const {
    return stop_.load(std::memory_order_relaxed);
}

const std::string& ConcordanceGenerator::citationOf(const TokenRecord& token) const {
    return run_->reader->citationText(token.citation);
}

bool ConcordanceGenerator::begin(ConcordanceKind kind, const GeneratorInputs& inputs,
                                 const GeneratorKeys& keys, const GeneratorSettings& settings,
                                 bool indexMode, std::size_t& longestCitation,
                                 GeneratorStatus& status, const ReaderJumps* jumps) {
    entries_.clear();

    // Set-up: the halves of the context, the codes, the key set.
    KeyChoice choice = keyChoiceCode(keys.keyChoice);
    Modifier modifier = modifierCode(keys.modifier);
    bool exact = keys.exact;
    if (keys.keysAreKeywords) {
        choice = KeyChoice::Keys;
        modifier = Modifier::Word;
    }
    const bool mapVariants = variantMapping(settings.let, exact, keys.keysAreKeywords);
    run_ = std::make_unique<RunState>(*inputs.scanner, exact, mapVariants);
    RunState& r = *run_;
    r.kind = kind;
    r.indexMode = indexMode;
    r.settings = settings;
    r.choice = choice;
    r.foldRepeats = kind == ConcordanceKind::Line && !indexMode && !settings.repeated;
    r.left = settings.context / 2;
    r.right = settings.context - settings.context / 2;
    r.longest = &longestCitation;
    if (keys.numbers.size() == keys.words.size()) {
        r.keys = prepareKeySet(keys.words, keys.numbers, modifier);
    } else {
        r.keys = prepareKeySet(keys.words, modifier);
    }
    for (const KeyWord& k : r.keys.keys) r.keyByNumber.emplace(k.number, k.text);
    // Words that cannot be keys are passed over unread where nothing but
    // the test can end the scan at them (a reference filter's stop table is
    // seen as the tokens are read).
    const bool filtered = inputs.filter && inputs.filter->filtered;
    if ((choice == KeyChoice::Keys || choice == KeyChoice::AnyKey) && !filtered &&
        (r.keys.modifier == Modifier::Word || r.keys.modifier == Modifier::Prefix)) {
        r.keyRejects = std::none_of(r.keys.keys.begin(), r.keys.keys.end(),
                                    [](const KeyWord& k) { return k.text.empty(); });
        for (const KeyWord& k : r.keys.keys) {
            if (k.text.empty()) continue;
            r.keyFirstByte[static_cast<unsigned char>(k.text[0])] = true;
            r.keyLengths |= uint64_t{1} << std::min<std::size_t>(k.text.size(), 63);
        }
        if (r.keys.modifier == Modifier::Prefix) r.keyLengths = ~uint64_t{0};
    }

    window_->reset();
    ReferenceSettings refSettings;
    refSettings.citationTemplate = settings.citationTemplate;
    refSettings.leadingZero = settings.leadingZero;
    refSettings.maxDigits = settings.maxDigits;
    refSettings.filter = inputs.filter;
    references_.startReferences(*inputs.rules, refSettings);

    r.reader =
        std::make_unique<ConcordanceReader>(*inputs.automaton, *inputs.rules, references_, host_);
    r.exporting = inputs.exporting;
    r.fileNames = &inputs.files.files;
    if (r.exporting) {
        r.reader->keepCitationLetters(r.exporting->letters);
    } else if (inputs.lineSkipping) {
        planReading(inputs, jumps);
    }
    if (!r.reader->start(inputs.files)) {
        run_.reset();
        status = GeneratorStatus::NoSuchFile;
        return false;
    }
    r.workPath = inputs.workFile;
    r.spillEntries = std::max<std::size_t>(inputs.indexSpillEntries, 1);
    r.entrySpill = std::max<std::size_t>(inputs.spillEntries, 1);
    r.work.reset(std::fopen(inputs.workFile.c_str(), "wb"));
    if (!r.work) {
        run_.reset();
        status = GeneratorStatus::WorkFileFailed;
        return false;
    }
    return true;
}

void ConcordanceGenerator::scan() {
    RunState& r = *run_;
    window_->fill(*r.reader);
    if (references_.stopRequested()) stop_.store(true);
    if (r.choice == KeyChoice::Series || r.choice == KeyChoice::AllKeys) {
        scanLines();
    } else {
        scanKeys();
    }
}

void ConcordanceGenerator::endScan() {
    RunState& r = *run_;
    if (r.indexMode && !r.spilled.empty() && !entries_.empty()) spillIndexRun();
    if (!r.indexMode && !r.entryRuns.empty() && !entries_.empty()) spillEntryRun();
    if (!flushWork() || std::fflush(r.work.get()) != 0) r.workFailed = true;
    r.work.reset();
    linesJumped_ += r.reader->linesJumped();
    r.reader.reset();
}

std::unique_ptr<ConcordanceGenerator::SecondHalf> ConcordanceGenerator::startSecondHalf(
    const GeneratorInputs& inputs, const GeneratorKeys& keys, const GeneratorSettings& settings) {
    RunState& r = *run_;
    // Entries of one group in the order found: the second half's follow the
    // first half's, and each entry depends only on the text around it.
    const bool oneGroup =
        r.choice == KeyChoice::AnyKey || (r.choice == KeyChoice::Keys && r.keyByNumber.size() == 1);
    // Line entries: a heading that counts the entries without repeated
    // citations would need the second half's count first.
    const bool ordered = r.kind == ConcordanceKind::Kwic
                             ? r.settings.sortOrder == KwicSortOrder::AsItOccurs
                             : !(r.settings.occFreq && !r.settings.repeated);
    if (!inputs.planner || inputs.halvesFrom < 0 || !r.readsAll || !oneGroup || !ordered ||
        r.indexMode || (inputs.filter && inputs.filter->filtered) ||
        inputs.files.files.size() > 1000 || std::thread::hardware_concurrency() < 2) {
        return nullptr;
    }
    if (inputs.planner->textBytes() < inputs.halvesFrom) return nullptr;
    ReaderJumps jumps;
    int32_t lastLineOfFirst = 0;
    if (!inputs.planner->planSecondHalf(r.textBefore, inputs.files, jumps, lastLineOfFirst)) {
        return nullptr;
    }
    auto half = std::make_unique<SecondHalf>(stop_);
    if (!half->automaton.loadProgram(inputs.scanner->program, inputs.scanner->classTables,
                                     half->quiet)) {
        return nullptr;
    }
    GeneratorInputs in = inputs;
    in.automaton = &half->automaton;
    in.workFile = inputs.workFile + "-2";
    GeneratorStatus status = GeneratorStatus::Done;
    if (!half->generator.begin(r.kind, in, keys, settings, r.indexMode, half->longest, status,
                               &jumps)) {
        return nullptr;
    }
    half->workFile = in.workFile;
    half->generator.run_->firstHitLine = lastLineOfFirst;
    r.lastHitLine = lastLineOfFirst;
    // The halves together hold no more entries in memory than one run.
    r.entrySpill = std::max<std::size_t>(r.entrySpill / 2, 1);
    half->generator.run_->entrySpill = r.entrySpill;
    SecondHalf* h = half.get();
    half->thread = std::thread([h] {
        try {
            h->generator.scan();
            h->generator.endScan();
        } catch (...) {
            h->failure = std::current_exception();
        }
    });
    readInHalves_ = true;
    return half;
}

GeneratorStatus ConcordanceGenerator::run(ConcordanceKind kind, const GeneratorInputs& inputs,
                                          const GeneratorKeys& keys,
                                          const GeneratorSettings& settings, bool indexMode,
                                          int& entryCount, std::size_t& longestCitation,
                                          std::ostream& out) {
    BusyCursor busy(host_);
    GeneratorStatus status = GeneratorStatus::Done;
    if (!begin(kind, inputs, keys, settings, indexMode, longestCitation, status)) return status;
    std::unique_ptr<SecondHalf> second =
        inputs.exporting ? nullptr : startSecondHalf(inputs, keys, settings);
    // Both halves have their plans: the scan reads no more of the planner's data.
    if (inputs.planner) inputs.planner->release();
    scan();
    if (second) {
        second->thread.join();
        if (second->failure) std::rethrow_exception(second->failure);
    }
    if (stop_.load() && !references_.stopRequested()) scanStopped_ = true;
    stop_.store(false);
    endScan();
    RunState& r = *run_;
    int64_t total = 0;
    for (const auto& [group, count] : r.groupEntries) total += count;
    if (second) {
        for (const auto& [group, count] : second->generator.run_->groupEntries) total += count;
    }
    const char* noun = indexMode ? "references" : "citations";
    sortPhase(total, noun, second ? &second->generator : nullptr);
    bool written = !r.workFailed;
    if (second) {
        ConcordanceGenerator& g = second->generator;
        RunState& h = *g.run_;
        // Both halves pad their citations to the longest of the page run.
        longestCitation = std::max(longestCitation, second->longest);
        second->longest = longestCitation;
        for (const auto& [group, count] : h.groupEntries) r.headingExtra += count;
        h.continues = !r.groupEntries.empty();
        written = written && !h.workFailed;
    }
    // Writing: the bar moves and events run every few thousand entries,
    // so that the window answers and Stop is seen (both halves report here).
    auto progress = std::make_shared<OutputProgress>();
    progress->host = &host_;
    progress->total = total;
    progress->label = "Writing " + std::to_string(total) + " " + noun;
    host_.progress(progress->label, 0);
    r.output = progress;
    written = written && writeOutput(out, entryCount);
    if (second) {
        ConcordanceGenerator& g = second->generator;
        g.run_->lastLineText = std::move(r.lastLineText);
        g.run_->output = progress;
        written = written && g.writeOutput(out, entryCount);
        entries_.insert(entries_.end(), g.entries_.begin(), g.entries_.end());
        g.run_.reset();
    }
    run_.reset();
    return written ? GeneratorStatus::Done : GeneratorStatus::WorkFileFailed;
}

void ConcordanceGenerator::sortPhase(int64_t total, const char* noun,
                                     ConcordanceGenerator* second) {
    host_.progress("Sorting " + std::to_string(total) + " " + noun, 0);
    // A small run is sorted here; a large one on threads of their own (both
    // halves at once), while this thread lets events run.
    if (total < kSortAsidefrom) {
        sortEntries();
        if (second) second->sortEntries();
        return;
    }
    std::atomic<int> left{second ? 2 : 1};
    std::exception_ptr failures[2];
    auto sortOn = [&left](ConcordanceGenerator* g, std::exception_ptr& failure) {
        return std::thread([g, &left, &failure] {
            try {
                g->sortEntries();
            } catch (...) {
                failure = std::current_exception();
            }
            left.fetch_sub(1);
        });
    };
    std::thread first = sortOn(this, failures[0]);
    std::thread other = second ? sortOn(second, failures[1]) : std::thread();
    while (left.load() > 0) {
        host_.yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    first.join();
    if (other.joinable()) other.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

void ConcordanceGenerator::planReading(const GeneratorInputs& inputs, const ReaderJumps* given) {
    RunState& r = *run_;
    // Line and index entries look no further than the key's own line.
    const bool context = r.kind == ConcordanceKind::Kwic && !r.indexMode;
    JumpPlan planned = JumpPlan::Dense;
    ReaderJumps jumps;
    if (inputs.filter && inputs.filter->filtered) {
        // Under the reference filter a line is seen as the filter leaves
        // it, so none is passed over; with the index, only the blocks where
        // the filter may let a key through are read, with the text around
        // them that the run looks at.
        if (!inputs.planner) return;
        ConcordanceReach reach;
        if (context) {
            // The context walks look two slots beyond their halves at most.
            reach.textBefore = std::max(r.left, 0) + 2;
            reach.textAfter = std::max(r.right, 0) + 2;
        }
        // A phrase's further words are looked for as far as the window
        // reaches ahead, through passages the filter hides as far as they go.
        if (r.choice == KeyChoice::Phrase) reach.textAfter = TokenWindow::kWindowSlots;
        // The scan is at most a window behind the reader when the stop
        // table ends the run.
        reach.beforeStop = TokenWindow::kWindowSlots;
        planned = inputs.planner->planFilteredKeys(r.form, r.keys, r.choice, *inputs.filter,
                                                   r.settings.citationTemplate, *inputs.rules,
                                                   reach, inputs.files, jumps);
    } else {
        // Without a reference filter every line is seen alike, so lines
        // that cannot hold a key may be passed over.
        LineSkipping plan;
        if (!makeLineSkipping(*inputs.automaton, r.form, r.keys, r.choice, context ? r.left : -1,
                              context ? r.right : -1, plan)) {
            return;
        }
        plan.stop = &stop_;
        const int textBefore = plan.textBefore;
        r.textBefore = textBefore;
        r.reader->setLineSkipping(std::move(plan));
        if (given) {
            r.reader->setJumps(*given);
            return;
        }
        // With the index, the blocks that hold no word a key can match are
        // not read at all.
        if (!inputs.planner) return;
        planned =
            inputs.planner->planKeys(r.form, r.keys, r.choice, textBefore, inputs.files, jumps);
    }
    r.readsAll = planned == JumpPlan::Dense;
    if (planned == JumpPlan::Planned) {
        r.reader->setJumps(std::move(jumps));
    } else if (planned == JumpPlan::Damaged) {
        host_.progress(inputs.planner->damagedNote(), 0);
    }
}

}  // namespace vrb
