// The distinct words of a vocabulary build while it runs (WordCollector),
// shared by the build's readings of the whole text or of its parts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_postings.h"
#include "scan/word_builder.h"

namespace vrb {

// A 64-bit hash of a byte string, eight bytes at a time.
inline uint64_t hashKey(std::string_view key) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = key.size() * kMultiplier;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, key.data() + i, 8);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 29;
    }
    // The last 1..7 bytes; identities are 2 bytes a letter, so mostly a
    // half and a quarter, read without a call to memcpy.
    uint64_t tail = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(key.data() + i);
    std::size_t left = key.size() - i;
    int shift = 0;
    if (left >= 4) {
        uint32_t four;
        std::memcpy(&four, p, 4);
        tail = four;
        p += 4;
        left -= 4;
        shift = 32;
    }
    for (; left > 0; --left, shift += 8) tail |= static_cast<uint64_t>(*p++) << shift;
    h = (h ^ tail) * kMultiplier;
    return h ^ (h >> 32);
}

// Identities are short: compared inline, eight bytes at a time.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The distinct words while the build runs: entries in order of their first
// occurrence, found by the word builder's identity of a word (which stands
// for its key) through an open-addressing hash table; the key itself is made
// only for a new word. The order
// by key is made once at the end, which gives the same result as inserting
// into an ordered structure (keys are unique; the first spelling stays).
class WordCollector {
  private:
    // A word of a small table: its identity or characters, zero-padded to
    // 16 bytes, and its entry.
    // Kept to 32 bytes, so that two share a cache line.
    struct Hot {
        uint64_t a = 0;
        uint64_t b = 0;
        // The identity's size; for a word of the table of characters the
        // segment of the index postings it was last posted in.
        uint32_t size = 0;
        uint32_t entry = 0;   // entry index + 1; 0 for none
        uint32_t count = 0;   // occurrences not yet added to the entry
        uint32_t posted = 0;  // the word's number in the index postings
    };
    // Puts word into a slot of the small table, adding what the word there
    // counted to its entry.
    void remember(Hot& slot, const Hot& word) {
        if (slot.entry != 0) known_[slot.entry - 1].frequency += slot.count;
        slot = word;
    }
    // One more occurrence of the word of slot.
    void count(Hot& slot) {
        if (++slot.count == UINT32_MAX) {
            known_[slot.entry - 1].frequency += slot.count;
            slot.count = 0;
        }
    }
    static constexpr int kHotBits = 11;
    static constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

    // The identity (at most 16 bytes, an even number) as two numbers.
    static void pack(std::string_view key, uint64_t& a, uint64_t& b) {
        const char* p = key.data();
        std::size_t n = key.size();
        uint64_t* out = &a;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            p += 8;
            n -= 8;
            out = &b;
        }
        if (n == 8) {
            std::memcpy(out, p, 8);
            return;
        }
        uint64_t tail = 0;
        int shift = 0;
        if (n >= 4) {
            uint32_t four;
            std::memcpy(&four, p, 4);
            tail = four;
            p += 4;
            n -= 4;
            shift = 32;
        }
        if (n >= 2) {
            uint16_t two;
            std::memcpy(&two, p, 2);
            tail |= static_cast<uint64_t>(two) << shift;
        }
        *out = tail;
    }

  public:
    struct Entry {
        std::string word;
        std::string key;
    };

    WordCollector() : slots_(1024) {}

    // Counts one occurrence; false when a new word had no room below limit.
    // With postings, a word of a plain line is posted there too.
    bool add(const std::string& word, const WordBuilder& builder, int64_t limit,
             ScanPostings* postings) {
        // A word of a plain line is found by its characters when they were
        // met before.
        uint64_t ca = 0, cb = 0;
        const bool byCharacters = builder.plainCharacters(ca, cb);
        if (byCharacters) {
            if (Hot* seen = findSpelled(ca, cb)) {
                count(*seen);
                if (postings != nullptr) postings->post(seen->posted, seen->size);
                return true;
            }
        }
        return addNew(word, builder, limit, postings, byCharacters, ca, cb);
    }

  private:
    // add for a word not met before by its characters.
    [[gnu::noinline]] bool addNew(const std::string& word, const WordBuilder& builder,
                                  int64_t limit, ScanPostings* postings, bool byCharacters,
                                  uint64_t ca, uint64_t cb) {
        uint32_t posted = 0;
        uint32_t segment = UINT32_MAX;
        if (postings != nullptr && builder.plainWord()) {
            builder.plainWordText(characters_);
            posted = postings->wordOf(characters_);
            postings->postNumber(posted);
            segment = postings->segment();
        }
        const uint32_t entry = addByIdentity(word, builder, limit);
        if (entry == 0) return false;
        if (byCharacters) addSpelled(ca, cb, entry, posted, segment);
        return true;
    }

  public:
    // Entry indexes in ascending key order (byte-wise, a prefix first).
    std::vector<std::size_t> sortedOrder() const {
        std::vector<std::size_t> order(entries_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return entries_[a].key < entries_[b].key;
        });
        return order;
    }

    // The frequency of entry i; after flush().
    int64_t frequency(std::size_t i) const { return known_[i].frequency; }
    // Adds the occurrences counted in the small tables to the entries.
    void flush() {
        for (Hot& hot : hot_) remember(hot, Hot{});
        for (Hot& seen : spelled_) remember(seen, Hot{});
    }
    Entry& entry(std::size_t i) { return entries_[i]; }

    // Takes the words other counted, in a text that follows the text
    // counted here, as if this collector had gone on counting them: a word
    // met here keeps its entry (and spelling) and gains other's
    // occurrences; other's new words follow in other's order. False,
    // changing nothing, when the words together would pass limit.
    bool absorb(WordCollector& other, int64_t limit) {
        std::vector<uint32_t> found(other.entries_.size());
        int64_t added = 0;
        for (std::size_t e = 0; e < found.size(); ++e) {
            found[e] = find(other.identityOf(e), hashKey(other.identityOf(e)));
            if (found[e] == 0) ++added;
        }
        if (static_cast<int64_t>(entries_.size()) + added > limit) return false;
        flush();
        other.flush();
        for (std::size_t e = 0; e < found.size(); ++e) {
            const int64_t frequency = other.known_[e].frequency;
            if (found[e] != 0) {
                known_[found[e] - 1].frequency += frequency;
                continue;
            }
            const std::string_view key = other.identityOf(e);
            entries_.push_back(std::move(other.entries_[e]));
            known_.push_back(Known{identities_.size(), key.size(), frequency});
            identities_ += key;
            if (2 * entries_.size() > slots_.size()) grow();
            place(hashKey(key), static_cast<uint32_t>(entries_.size()));
        }
        return true;
    }

  private:
    // The entry index + 1 of the word of identity key (of hash h), or 0.
    uint32_t find(std::string_view key, uint64_t h) const {
        const auto tag = static_cast<uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot slot = slots_[i];
            if (slot.entry == 0) return 0;
            if (slot.tag == tag && identityOf(slot.entry - 1) == key) return slot.entry;
        }
    }

    // Counts one occurrence by the word's identity: its entry index + 1, or
    // 0 when a new word had no room below limit.
    uint32_t addByIdentity(const std::string& word, const WordBuilder& builder, int64_t limit) {
        const std::string_view key = builder.identity();
        // Short identities (words of up to eight letters) are looked up
        // first in a small table of the words met last, which keeps the
        // frequent words in the cache.
        Hot* hot = nullptr;
        uint64_t a = 0, b = 0;
        if (key.size() <= 16) {
            pack(key, a, b);
            uint64_t m = (a ^ (b * kMix) ^ key.size()) * kMix;
            hot = &hot_[static_cast<std::size_t>(m >> (64 - kHotBits))];
            if (hot->a == a && hot->b == b && hot->size == key.size() && hot->entry != 0) {
                count(*hot);
                return hot->entry;
            }
        }
        const uint64_t h = hashKey(key);
        const uint32_t tag = static_cast<uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot slot = slots_[i];
            if (slot.entry == 0) break;
            if (slot.tag != tag) continue;
            Known& known = known_[slot.entry - 1];
            if (known.size == key.size() &&
                sameBytes(identities_.data() + known.offset, key.data(), key.size())) {
                ++known.frequency;
                if (hot != nullptr)
                    remember(*hot, Hot{a, b, static_cast<uint32_t>(key.size()), slot.entry});
                return slot.entry;
            }
        }
        if (static_cast<int64_t>(entries_.size()) >= limit) return 0;
        entries_.push_back(Entry{word.empty() ? builder.spelling() : word, std::string()});
        builder.key(entries_.back().key);
        known_.push_back(Known{identities_.size(), key.size(), 1});
        identities_ += key;
        if (2 * entries_.size() > slots_.size()) grow();
        const auto entry = static_cast<uint32_t>(entries_.size());
        place(h, entry);
        if (hot != nullptr) remember(*hot, Hot{a, b, static_cast<uint32_t>(key.size()), entry});
        return entry;
    }

    // The words of plain lines met so far by their characters (a, zero-padded
    // to 16 bytes, in a and b; a is never 0): open addressing, at most half
    // full, each slot counting for its entry.
    Hot* findSpelled(uint64_t a, uint64_t b) {
        const std::size_t mask = spelled_.size() - 1;
        for (std::size_t i = spelledSlot(a, b, mask);; i = (i + 1) & mask) {
            Hot& slot = spelled_[i];
            if (slot.a == a && slot.b == b) return &slot;
            if (slot.a == 0) return nullptr;
        }
    }
    void addSpelled(uint64_t a, uint64_t b, uint32_t entry, uint32_t posted, uint32_t segment) {
        if (2 * (spelledCount_ + 1) > spelled_.size()) {
            std::vector<Hot> bigger(2 * spelled_.size());
            bigger.swap(spelled_);
            for (const Hot& slot : bigger)
                if (slot.a != 0) placeSpelled(slot);
        }
        ++spelledCount_;
        placeSpelled(Hot{a, b, segment, entry, 0, posted});
    }
    static std::size_t spelledSlot(uint64_t a, uint64_t b, std::size_t mask) {
        return static_cast<std::size_t>(((a ^ (b * kMix)) * kMix) >> 40) & mask;
    }
    void placeSpelled(const Hot& slot) {
        const std::size_t mask = spelled_.size() - 1;
        std::size_t i = spelledSlot(slot.a, slot.b, mask);
        while (spelled_[i].a != 0) i = (i + 1) & mask;
        spelled_[i] = slot;
    }

    // The table is kept small (8 bytes a slot) so that most lookups stay in
    // the cache; the key is compared only when the hash tags agree.
    struct Slot {
        uint32_t tag = 0;    // high half of the hash
        uint32_t entry = 0;  // entry index + 1; 0 for an empty slot
    };
    // What a lookup needs of an entry, kept apart from the entries and
    // close together, the identities back to back in one string.
    struct Known {
        std::size_t offset;  // of the identity in identities_
        std::size_t size;
        int64_t frequency;
    };

    void place(uint64_t h, uint32_t entry) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = h & mask;
        while (slots_[i].entry != 0) i = (i + 1) & mask;
        slots_[i] = Slot{static_cast<uint32_t>(h >> 32), entry};
    }

    std::string_view identityOf(std::size_t entry) const {
        return std::string_view(identities_).substr(known_[entry].offset, known_[entry].size);
    }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (uint32_t e = 1; e < entries_.size(); ++e) place(hashKey(identityOf(e - 1)), e);
    }

    std::vector<Entry> entries_;
    std::vector<Known> known_;  // by entry index
    std::string identities_;
    std::vector<Slot> slots_;  // a power of two, at most half full
    std::vector<Hot> hot_ = std::vector<Hot>(std::size_t{1} << kHotBits);
    std::vector<Hot> spelled_ = std::vector<Hot>(std::size_t{1} << 12);
    std::size_t spelledCount_ = 0;
    std::string characters_;
};

}  // namespace vrb
