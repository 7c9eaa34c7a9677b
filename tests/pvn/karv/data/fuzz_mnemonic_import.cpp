// Feeds arbitrary bytes, as a file's contents, to the mnemonic-table import: they are read
// as an import source and every table it lists is copied into a fresh document as the
// import dialog copies it. A refused file must say why; an accepted one must yield tables
// whose entries have the table's width, found again under the names the dialog shows, and
// copies equal to them entry by entry. Nothing may stay open afterwards.
#include "data/karv_mnemonic_import_source.h"
#include "wend_data_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Aborts instead of returning a failure, so a broken rule ends the process as a crash that the
// fuzzer ties to the current input. Unlike assert, it still works when NDEBUG is defined.
void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "mnemonic import: %s\n", what);
        std::abort();
    }
}

// Checks one table by itself. The lookups by symbol and by pattern need only find something: they
// need not lead back to entry e, so a table that repeats a symbol or pattern can still pass.
void check_entries(const WEND_DATA_MNEMONICS_TABLE& table)
{
    // A negative width would turn into a huge size_t here, but the next line aborts before the
    // value is used.
    const size_t width = static_cast<size_t>(table.get_width());
    check(table.get_width() >= 0, "a table has a negative width");
    for (int e = 0; e < table.get_num_entries(); ++e) {
        const char* symbol = table.get_entry_name(e);
        const char* pattern = table.get_entry_pattern(e);
        check(symbol != nullptr && pattern != nullptr, "an entry has no symbol or pattern");
        // A table of width 3 needs patterns of exactly three characters; at width 0 only an empty
        // pattern passes.
        check(std::strlen(pattern) == width, "an entry's pattern is not as wide as its table");
        check(table.get_value(symbol) != nullptr, "an entry's symbol finds no pattern");
        check(table.get_first_symbol(pattern) != nullptr, "an entry's pattern finds no symbol");
    }
}

// Expects a source table that has passed check_entries, since its lookup results go straight to
// strcmp. The entry counts are compared first so that one index is good for both tables.
void check_copy(const WEND_DATA_MNEMONICS_TABLE& from, const WEND_DATA_MNEMONICS_TABLE& copy)
{
    check(copy.get_width() == from.get_width(), "the copy has another width");
    check(copy.get_num_entries() == from.get_num_entries(), "the copy has another number of entries");
    for (int e = 0; e < from.get_num_entries(); ++e) {
        check(std::strcmp(copy.get_entry_name(e), from.get_entry_name(e)) == 0, "a copied symbol differs");
        check(std::strcmp(copy.get_entry_pattern(e), from.get_entry_pattern(e)) == 0, "a copied pattern differs");
        const char* symbol = from.get_entry_name(e);
        // Compares what the two lookups return, not entry e itself: where a symbol occurs twice,
        // both tables must settle on the same pattern.
        check(std::strcmp(copy.get_value(symbol), from.get_value(symbol)) == 0, "a copied symbol finds another pattern");
        const char* pattern = from.get_entry_pattern(e);
        check(std::strcmp(copy.get_first_symbol(pattern), from.get_first_symbol(pattern)) == 0,
              "a copied pattern finds another symbol");
    }
    check_entries(copy);
}

}  // namespace

// libFuzzer calls this many times in one process, and the repository manager outlives each call,
// so every session opened here has to be closed before returning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // Counted before the fresh document exists, so the last check covers both that document and
    // the source: from 0, the count may rise to 2 and must return to 0.
    const int sessions = repository->get_num_sessions();
    WEND_DATA_SESSION* own = repository->create_session("/nonexistent/karv_fuzz_document.lmq");
    check(own != nullptr, "no fresh document");

    // fromRawData makes no copy; the array points into the fuzzer's buffer, which is valid only
    // during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    KARV_MNEMONIC_IMPORT_SOURCE source =
        karv_read_mnemonic_import_bytes(QStringLiteral("/nonexistent/karv_fuzz_source.lmq"), bytes, own);
    if (source.session == nullptr) {
        check(!repository->get_last_error().empty(), "a refused file gives no reason");
        check(source.table_names.isEmpty(), "a refused file lists tables");
    } else {
        check(source.session != own && source.opened_here, "another file was taken for the document's own");
        const WEND_DATA_MNEMONICS* other = source.session->get_mnemonics();
        WEND_DATA_MNEMONICS* mine = own->get_mnemonics();
        // Equal counts let t index both the listed names and the file's tables.
        check(source.table_names.size() == other->get_num_tables(), "the listed tables are not the file's");
        for (int t = 0; t < source.table_names.size(); ++t) {
            // The dialog finds a chosen table again by the name it listed.
            const QByteArray key = source.table_names.at(t).toLocal8Bit();
            const WEND_DATA_MNEMONICS_TABLE* from = other->find_table(key.constData());
            // Compares addresses, not contents: the name must lead to the table at the same
            // position, so two tables listed under one name could not both pass.
            check(from == other->get_table(t), "a listed name does not find its table");
            check_entries(*from);
            // Made with width 0, so check_copy's width comparison also proves that clone brings
            // the width along.
            WEND_DATA_MNEMONICS_TABLE* copy = mine->create_table(key.constData(), 0);
            check(copy != nullptr, "a listed table cannot be made in a fresh document");
            copy->clone(*from);
            check(std::strcmp(copy->get_name(), from->get_name()) == 0, "the copy lost its name");
            check_copy(*from, *copy);
        }
        check(mine->get_num_tables() == other->get_num_tables(), "the document did not take every table");
    }
    // Runs after a refusal too, when the session is already null.
    karv_close_mnemonic_import_source(&source);
    check(source.session == nullptr && source.table_names.isEmpty(), "a closed source still holds a file");
    check(repository->close_session(own), "the fresh document went missing");
    check(repository->get_num_sessions() == sessions, "the import left a file open");
    return 0;
}
