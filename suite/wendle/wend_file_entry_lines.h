// A mnemonic table's entry as the session file's one line: <entry name="N" pattern="P"/>,
// written here without the XML writer where both texts are plain. Each element through the
// writer costs a microsecond or more, which a table of a million entries turns into seconds of
// every save.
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

// A text part (UTF-8, no carriage return in it) with the entries of its plain tables taken out, for the XML reader to
// pass over: a table element on a line of its own in the mnemonics element, holding nothing
// but entry lines as append() writes them, each pattern as wide as the table states. Only the
// entries' line feeds stay, so that every other line keeps its number and columns.
struct READ_AHEAD {
    QByteArray text;
    // Each table's entries (name, pattern), by the line of the table's start tag (from 1).
    std::map<int64_t, std::vector<std::pair<std::string, std::string>>> tables;
};
READ_AHEAD read_ahead(const QByteArray& xml);

}  // namespace wend_file_entry_lines
