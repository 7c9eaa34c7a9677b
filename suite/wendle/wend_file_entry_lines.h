// A mnemonic table's entry as the session file's one line: <entry name="N" pattern="P"/>,
// written here without the XML writer where both texts are plain. Each element through the
// writer costs a microsecond or more, which a table of a million entries turns into seconds of
// every save.
#pragma once

#include <QByteArray>
#include <string_view>

namespace wend_file_entry_lines {

// Printable ASCII without XML's specials: written as it stands, read back the same.
bool plain(std::string_view text);

// Appends the entry's element, as the XML writer writes it, when both texts are plain;
// false, with nothing appended, otherwise.
bool append(QByteArray* out, std::string_view name, std::string_view pattern);

}  // namespace wend_file_entry_lines
