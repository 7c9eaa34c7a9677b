// A mnemonic table's entry as the session file's one line: <entry name="N" pattern="P"/>,
// written and read here without the XML writer and reader where both texts are plain. Each of
// those costs a microsecond or more an element, which a table of a million entries turns into
// seconds of every save and open.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wend_file_entry_lines {

// Printable ASCII without XML's specials: written as it stands, read back the same.
bool plain(std::string_view text);

// Appends the entry's element, as the XML writer writes it, when both texts are plain;
// false, with nothing appended, otherwise.
bool append(QByteArray* out, std::string_view name, std::string_view pattern);

// The text part with the entries of its plain tables taken out: a table whose element (a
// child of the mnemonics element) holds nothing but entry lines of plain texts, each pattern
// as wide as the table states, is taken whole; only the line feeds of its entries stay, so
// that every line keeps its number for the reader's messages.
struct READ_AHEAD {
    QByteArray text;
    // Each table's entries (name, pattern), by the line of the table's start tag (from 1).
    std::map<int64_t, std::vector<std::pair<std::string, std::string>>> tables;
};
READ_AHEAD read_ahead(const QByteArray& xml);

}  // namespace wend_file_entry_lines
