// The plug-in's texts over a million seeded random instruction words and
// addresses, compared with a recorded reference: one digest per table set-up
// and a few hundred sample lines that show where a difference starts.
// Runs in its own program: the full layout's column width is process-wide.
#include "decoder.h"
#include "elf_reader.h"
#include "elf_writer.h"
#include "plugin_fixture.h"
#include "plugin_interface.h"
#include "table_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace elftest;
using namespace plugintest;

namespace {

const std::string REFERENCE = REFERENCE_FILE;
constexpr int COUNT = 1000000;
constexpr int SAMPLE_EVERY = 4093;  // prime: the samples visit every set-up

// splitmix64: the same sequence on every platform and library.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return uint32_t(next() % n); }
    bool oneIn(uint32_t n) { return below(n) == 0; }
};

// Symbols over the first 16 MB with gaps near and past the 10000-byte limit,
// equal values (the first in table order counts), data objects and ignored
// bindings that never name an address, and names longer than a text field.
std::vector<Symbol> programSymbols()
{
    Random r{7};
    std::vector<Symbol> symbols;
    uint32_t value = 0x400;
    for (int i = 0; value < 0x01000000; ++i) {
        std::string name = "fn_" + std::to_string(i);
        if (r.oneIn(40)) {
            const char letter = char('a' + r.below(26));  // drawn first, as recorded
            name += std::string(240 + r.below(40), letter);
        }
        static const uint8_t infos[] = {GLOBAL_FUNC, GLOBAL_FUNC, LOCAL_FUNC, GLOBAL_FUNC, 0x22 /* weak */,
                                        GLOBAL_OBJECT, GLOBAL_NOTYPE, 0x32 /* binding 3 */};
        const uint8_t info = infos[r.below(8)];
        const uint16_t section = info == GLOBAL_OBJECT ? DATA : r.oneIn(16) ? ABS : r.oneIn(16) ? DATA : TEXT;
        symbols.push_back({name, value, info, section});
        if (!r.oneIn(20))
            value += r.oneIn(10) ? 10000 + r.below(60000) : 1 + r.below(6000);
    }
    return symbols;
}

// Words biased towards the special forms: zero registers (nop, mov, movi,
// base r0), the extended and custom operations.
uint32_t randomWord(Random& r)
{
    uint32_t w = uint32_t(r.next());
    if (r.oneIn(4))
        w &= ~(0x1Fu << 27);
    if (r.oneIn(4))
        w &= ~(0x1Fu << 22);
    if (r.oneIn(4))
        w &= ~(0x1Fu << 17);
    if (r.oneIn(6))
        w = (w & ~0x3Fu) | (r.oneIn(8) ? 0x32 : 0x3A);
    if ((w & 0x3F) == 0x3A && r.oneIn(6))
        w = (w & ~(0x3Fu << 11)) | (49u << 11);
    return w;
}

// Byte address, mostly among the symbols so that branch targets find them.
uint32_t randomAddress(Random& r) { return r.oneIn(4) ? uint32_t(r.next()) : r.below(0x01100000) & ~3u; }

// The captured value as the editor hands it over, now and then not valid or
// with an undefined bit.
void busText(Random& r, uint32_t word, uint32_t address, int pcBits, bool wordAligned, bool withWord, char* bus)
{
    int n = 0;
    bus[n++] = r.oneIn(32) ? '0' : '1';
    // Eight characters per byte from a table: this harness runs a million
    // times in the sanitizer build too.
    static const auto byteTexts = [] {
        std::vector<std::array<char, 8>> texts(256);
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b)
                texts[size_t(v)][size_t(b)] = (v >> (7 - b)) & 1 ? '1' : '0';
        return texts;
    }();
    auto put = [&](uint32_t value, int count) {
        for (; count % 8; --count)
            bus[n++] = (value >> (count - 1)) & 1 ? '1' : '0';
        for (; count; count -= 8, n += 8)
            memcpy(bus + n, byteTexts[(value >> (count - 8)) & 0xFF].data(), 8);
    };
    if (withWord)
        put(word, 32);
    put(wordAligned ? address >> 2 : address, pcBits);
    bus[n] = '\0';
    if (r.oneIn(64))
        bus[r.below(uint32_t(n))] = "xXz-U"[r.below(5)];
}

std::string escaped(const std::string& text)
{
    std::string s;
    for (unsigned char c : text) {
        if (c == '\\')
            s += "\\\\";
        else if (c == '\t')
            s += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        } else
            s += char(c);
    }
    return s;
}

// FNV-1a over the texts, each closed by a line end.
struct Digest {
    long count = 0;
    uint64_t hash = 0xCBF29CE484222325ull;
    void add(const char* text)
    {
        for (; *text; ++text)
            hash = (hash ^ static_cast<unsigned char>(*text)) * 0x100000001B3ull;
    }
    void end()
    {
        hash = (hash ^ '\n') * 0x100000001B3ull;
        ++count;
    }
};

struct Config {
    const char* name;
    enum Kind { Entry, Full, CompactRegNumbers } kind;
    int table;  // SetupTable, DataPCTable or DataDISTable for Entry
    int pcBits;
    bool wordAligned;
    void* handle;
};

struct Reference {
    std::map<std::string, std::pair<long, uint64_t>> digests;  // name -> count, digest
    std::map<long, std::string> samples;                       // call number -> escaped text

    std::string text() const
    {
        std::ostringstream out;
        out << "# Plug-in texts over " << COUNT << " random words: digest per set-up, then samples.\n";
        for (const auto& d : digests) {
            char hex[32];
            snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.second.second));
            out << "digest " << d.first << ' ' << d.second.first << ' ' << hex << '\n';
        }
        for (const auto& s : samples)
            out << "sample " << s.first << ' ' << s.second << "|\n";  // "|" keeps trailing blanks visible
        return out.str();
    }

    static Reference parse(const std::string& text)
    {
        Reference ref;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            if (kind == "digest") {
                std::string name, hex;
                long count = 0;
                fields >> name >> count >> hex;
                ref.digests[name] = {count, std::stoull(hex, nullptr, 16)};
            } else if (kind == "sample") {
                long call = 0;
                fields >> call;
                fields.get();
                std::string rest;
                std::getline(fields, rest);
                if (!rest.empty() && rest.back() == '|')
                    rest.pop_back();
                ref.samples[call] = rest;
            }
        }
        return ref;
    }
};

class DisassemblyReference : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ImageLayout layout;
        layout.symbols = programSymbols();
        elf_ = std::make_unique<TempFile>(Image(layout).write());
    }

    std::unique_ptr<TempFile> elf_;
};

TEST_F(DisassemblyReference, MillionRandomWordsGiveTheRecordedTexts)
{
    void* setup24 = open("Ulva II Instruction", standard("24", "word", "1"));
    void* setup32 = open("Ulva II Instruction", standard("32", "byte", "2"));
    ASSERT_EQ(setElf(setup24, elf_->path), "untouched");
    ASSERT_EQ(setElf(setup32, elf_->path), "untouched");
    const ELF_SYMBOL_LOOKUP* symbols = tsp_get_elfInfo(static_cast<TABLE_STATE*>(setup24))->lookup;

    const char DIS[] = "Ulva II Disassembly", PC[] = "Ulva II Inst Address";
    void* dis24 = open(DIS, standard("24", "word", "1"));
    void* dis32 = open(DIS, standard("32", "byte", "2"));
    void* dis14 = open(DIS, Options{{"pcNumBits", "14"}, {"pcAlignment", "word"}});  // no id: no symbols
    void* pc24 = open(PC, standard("24", "word", "1"));
    void* pc16 = open(PC, Options{{"pcNumBits", "16"}, {"pcAlignment", "byte"}});
    Config configs[] = {
        {"dis-word24-elf", Config::Entry, DataDISTable, 24, true, dis24},
        {"dis-byte32-elf", Config::Entry, DataDISTable, 32, false, dis32},
        {"dis-word14", Config::Entry, DataDISTable, 14, true, dis14},
        {"pc-word24-elf", Config::Entry, DataPCTable, 24, true, pc24},
        {"pc-byte16", Config::Entry, DataPCTable, 16, false, pc16},
        {"setup-word24-elf", Config::Entry, SetupTable, 24, true, setup24},
        {"full-layout-elf", Config::Full, 0, 0, true, nullptr},
        {"compact-register-numbers-elf", Config::CompactRegNumbers, 0, 0, true, nullptr},
    };
    constexpr int CONFIGS = sizeof configs / sizeof configs[0];

    Digest digests[CONFIGS];
    Reference actual;
    std::map<long, std::string> inputs;  // call number -> what went in, for the report
    bool opSeen[64] = {}, opxSeen[64] = {};
    Random r{20261213};
    char out[1024], bus[80];
    for (long i = 0; i < COUNT; ++i) {
        const Config& c = configs[i % CONFIGS];
        Digest& digest = digests[i % CONFIGS];
        const uint32_t word = randomWord(r);
        const uint32_t address = randomAddress(r);
        std::string prefix;  // what the text holds before out
        int outLen = 0;
        unsigned index = 0;
        if (c.kind == Config::Entry) {
            busText(r, word, address, c.pcBits, c.wordAligned, c.table != DataPCTable, bus);
            outLen = r.oneIn(16) ? int(1 + r.below(40)) : int(sizeof out);
            if (plugin_get_display_mnemonic(c.handle, out, outLen, bus) != 0) {
                prefix = "ERROR ";
                snprintf(out, sizeof out, "%s", plugin_get_error_msg());
            }
        } else {
            index = r.oneIn(3) ? 0 : r.below(r.oneIn(8) ? 0xFFFFFFFFu : 200);
            TEXT_BUFFER buffer = {out, sizeof out, 0};
            out[0] = '\0';
            const int result = displayInstWord(symbols, address, word, index, c.kind == Config::Full,
                                               c.kind == Config::CompactRegNumbers, appendToBufferV, &buffer);
            prefix = std::to_string(result) + ' ';
        }
        digest.add(prefix.c_str());
        digest.add(out);
        digest.end();

        // Samples: every so many calls, and the first disassembly of each code.
        bool sample = i % SAMPLE_EVERY == 0;
        if (i % CONFIGS == 0 && prefix.empty() && out[0] != '<') {
            const unsigned op = word & 0x3F, opx = (word >> 11) & 0x3F;
            bool& seen = op == 0x3A ? opxSeen[opx] : opSeen[op];
            sample = sample || !seen;
            seen = true;
        }
        if (sample) {
            actual.samples[i] = escaped(prefix + out);
            char what[160];
            if (c.kind == Config::Entry)
                snprintf(what, sizeof what, "%s: bus %s out_len %d", c.name, bus, outLen);
            else
                snprintf(what, sizeof what, "%s: pc 0x%x iw 0x%08x index %u", c.name, address, word, index);
            inputs[i] = what;
        }
    }
    for (int k = 0; k < CONFIGS; ++k)
        actual.digests[configs[k].name] = {digests[k].count, digests[k].hash};

    if (std::getenv("ULVA2_UPDATE_REFERENCE")) {
        std::ofstream(REFERENCE) << actual.text();
        return;
    }
    std::ifstream file(REFERENCE);
    ASSERT_TRUE(file) << REFERENCE;
    std::stringstream recorded;
    recorded << file.rdbuf();
    const Reference expected = Reference::parse(recorded.str());
    ASSERT_EQ(expected.digests.size(), size_t(CONFIGS));
    ASSERT_GT(expected.samples.size(), 200u);
    int reported = 0;
    for (const auto& s : expected.samples) {
        const auto found = actual.samples.find(s.first);
        const std::string got = found == actual.samples.end() ? "<not sampled>" : found->second;
        if (got != s.second && reported++ < 10)
            ADD_FAILURE() << "call " << s.first << " (" << inputs[s.first] << ")\n  recorded: " << s.second
                          << "\n  now:      " << got;
    }
    for (const auto& d : expected.digests) {
        EXPECT_EQ(actual.digests[d.first].first, d.second.first) << d.first;
        EXPECT_EQ(actual.digests[d.first].second, d.second.second) << "texts differ in " << d.first;
    }
}

}  // namespace
