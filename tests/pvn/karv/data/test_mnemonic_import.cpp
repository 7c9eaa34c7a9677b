// Importing mnemonic tables from a second analyzer file the tests write in another folder:
// choosing tables, overwriting, missing and damaged files, the document's own file as
// source, and what stays after the setup dialog is cancelled.
#include "../../../suite/fio/fio_test_hostile.h"
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_import_dlg.h"
#include "malq_file_dlg.h"
#include "malq_line_edit_browse_button.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "wend_data_manager.h"
#include "wend_file_reader.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"

namespace {

using ENTRIES = std::vector<std::pair<const char*, const char*>>;  // (pattern, symbol)
// A table as a test wants it. In the literals below, the width is the number of digits in each
// pattern, so "0001" goes with 4; ARefusedFileIsNamedWithTheReadersReason breaks exactly that rule
// to get a file refused.
struct TABLE {
    const char* name;
    int width;
    ENTRIES entries;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, so the
// caller goes on with the tables made so far.
void fill(WEND_DATA_MNEMONICS* tables, const std::vector<TABLE>& wanted)
{
    for (const TABLE& t : wanted) {
        WEND_DATA_MNEMONICS_TABLE* table = tables->create_table(t.name, t.width);
        ASSERT_NE(table, nullptr);
        for (const auto& e : t.entries) {
            // The arguments are swapped on purpose: the pair holds the pattern first, while
            // add_entry takes the symbol first.
            ASSERT_TRUE(table->add_entry(e.second, e.first));
        }
    }
}

// "name: pattern=symbol ..." per table, in order.
QStringList describe(const WEND_DATA_MNEMONICS* tables)
{
    // Table order is kept and not sorted, so a comparison also notices a table that was deleted
    // and made again at the end. Table "shared" of width 2 with 00 for mine gives "shared/2:
    // 00=mine". A table without entries gives "more/1:" with no trailing space, as the space comes
    // with each entry.
    QStringList lines;
    for (int t = 0; t < tables->get_num_tables(); ++t) {
        const WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(t);
        QString line = QString::fromLatin1(table->get_name()) + QStringLiteral("/") + QString::number(table->get_width()) +
                       QStringLiteral(":");
        for (int e = 0; e < table->get_num_entries(); ++e) {
            // Both strings go into one arg call, which replaces the markers in a single pass, so a
            // percent sign inside a pattern is not taken for a marker. Only the first symbol of an
            // entry reaches the text.
            line += QStringLiteral(" %1=%2").arg(QLatin1String(table->get_value(e)),
                                                 QLatin1String(table->get_first_symbol(e)));
        }
        lines << line;
    }
    return lines;
}

QStringList texts(const QListWidget* list)
{
    // Row order is kept, because the tests check the order of choosing as well as the names.
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Starts each test with a document of two tables, of which "shared" also occurs in the file from
// write_other and "only mine" does not. One import can therefore show a name clash, plain copies
// and an untouched table together.
class MnemonicImport : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        // Has to come first: own_tables() reaches the document through the manager.
        KARV_WINDOW_TEST::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("other")));
        fill(own_tables(), {{"shared", 2, {{"00", "mine"}}}, {"only mine", 1, {{"1", "on"}}}});
        // As read with the document.
        manager->get_tx_session()->set_modified(false);
    }
    void TearDown() override
    {
        // The hook is set through a free function and not on a dialog, so one left behind would
        // answer the file dialogs of later tests.
        malq_set_file_dlg_hook(nullptr);
        // The setup dialog was built on the frame, so it goes before the base class tears the
        // window down.
        setup.reset();
        KARV_WINDOW_TEST::TearDown();
    }
    WEND_DATA_SESSION* own() { return manager->get_tx_session()->get_data_session(); }
    WEND_DATA_MNEMONICS* own_tables() { return own()->get_mnemonics(); }
    // An analyzer file with these tables in the folder below the test's folder.
    QString write_file(const char* relative, const std::vector<TABLE>& wanted)
    {
        // Relative names are taken from the temporary folder, and missing subfolders are made, so
        // "third/source.lmq" works without further preparation.
        const QString path = QDir(folder.path()).filePath(QLatin1String(relative));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        // A session of its own, apart from the test's document. It ends with this function, so a
        // test gets the tables back only by reading the file. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        WEND_TX_SESSION session(nullptr, false);
        EXPECT_TRUE(session.create_session(path.toLocal8Bit().constData()));
        fill(session.get_data_session()->get_mnemonics(), wanted);
        EXPECT_TRUE(session.save_session(path.toLocal8Bit().constData())) << session.get_last_error();
        return path;
    }
    QString write_other()
    {
        // "shared" differs from the document's table in width, pattern and symbol, so describe()
        // shows at once which of the two survived. "extra" checks that several entries arrive in
        // order, "more" that a table without entries is copied too.
        return write_file("other/source.lmq", {{"shared", 3, {{"111", "theirs"}}},
                                               {"extra", 4, {{"0001", "a"}, {"0010", "b"}}},
                                               {"more", 1, {}}});
    }
    void open_setup()
    {
        // The dialog is built and loaded but not run modally, so a test can call its methods
        // directly and the import dialog is the active modal widget when run_import looks for it.
        setup = std::make_unique<KARV_MNEMONIC_DLG>(frame.get(), frame.get());
        setup->create_controls();
        setup->load_tables();
    }
    // Runs the setup dialog's import on the file; the import dialog is answered by `answer`.
    void run_import(const QString& path, std::function<void(KARV_MNEMONIC_IMPORT_DLG*)> answer)
    {
        // The path is captured by value, because the hook stays set after this function returns,
        // until another replaces it or TearDown clears it.
        malq_set_file_dlg_hook([path](const MALQ_FILE_DLG& asked, QStringList* files) {
            EXPECT_EQ(asked.nameFilters(), QStringList{QStringLiteral("Lumascope File (*.lmq)")});
            *files = QStringList{path};
            // True stands for a file dialog closed with OK; the last test returns false for
            // Cancel.
            return true;
        });
        // Must be queued before the click. The click blocks while the import dialog runs, and the
        // timer fires inside that dialog's event loop. Queued afterwards, it would come too late.
        // For the same reason `answer` has to close the dialog, or the click would not return.
        QTimer::singleShot(0, [answer] {
            // Gives null when no modal dialog is up or when it is of another type, so a wrong
            // dialog fails the test and is not driven by mistake.
            auto* import = qobject_cast<KARV_MNEMONIC_IMPORT_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(import, nullptr);
            answer(import);
        });
        setup->get_import_button()->click();
    }

    // Deletes the folder and the files in it when the fixture is destroyed. Declared first, it
    // outlives the seam and the dialog.
    QTemporaryDir folder;
    // Answers message prompts from a queue and records them. Tests with several phases call
    // clear() between them, so that each count covers one phase.
    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_MNEMONIC_DLG> setup;
};

TEST_F(MnemonicImport, ATableChosenTwiceIsListedOnceAndDoubleClicksChooseAndDrop)
{
    KARV_MNEMONIC_IMPORT_DLG import(own(), write_other(), nullptr);
    EXPECT_EQ(import.windowTitle(), QStringLiteral("Import Table"));
    // The field shows the name alone.
    EXPECT_EQ(import.get_file_field()->get_line_edit()->text(), QStringLiteral("source.lmq"));
    EXPECT_TRUE(import.get_file_field()->get_line_edit()->isReadOnly());
    QListWidget* available = import.get_available_list();
    QListWidget* chosen = import.get_chosen_list();
    EXPECT_EQ(texts(available), (QStringList{"shared", "extra", "more"}));

    // Row 1 is "extra". The two clicks that follow act on the same selection, and the second must
    // add nothing.
    available->item(1)->setSelected(true);
    import.get_select_button()->click();
    import.get_select_button()->click();
    EXPECT_EQ(texts(chosen), QStringList{"extra"});
    available->clearSelection();
    // Emitting the signal by hand does not select the row as a real double click would, so it is
    // selected first. The old selection was cleared so that "more" is the only selected row.
    available->item(2)->setSelected(true);
    emit available->itemDoubleClicked(available->item(2));
    EXPECT_EQ(texts(chosen), (QStringList{"extra", "more"}));
    chosen->item(0)->setSelected(true);
    emit chosen->itemDoubleClicked(chosen->item(0));
    EXPECT_EQ(texts(chosen), QStringList{"more"});
    import.get_select_all_button()->click();
    // Select all keeps what is already chosen in its place and appends the rest in file order:
    // "more" stays first, then "shared" and "extra".
    EXPECT_EQ(texts(chosen), (QStringList{"more", "shared", "extra"}));
    // Choosing copies a name and does not move it, so the available list stays complete.
    EXPECT_EQ(available->count(), 3);
    import.get_unselect_all_button()->click();
    EXPECT_EQ(chosen->count(), 0);

    // OK with nothing chosen is Cancel and copies nothing.
    import.accept();
    EXPECT_EQ(import.result(), QDialog::Rejected);
    EXPECT_EQ(describe(own_tables()), (QStringList{"shared/2: 00=mine", "only mine/1: 1=on"}));
    EXPECT_TRUE(seam.get_prompted().empty());
}

TEST_F(MnemonicImport, AnExistingNameAsksOkReplacesCancelKeepsTheOthersAreCopied)
{
    const QString other = write_other();
    open_setup();
    // One answer is enough, since "shared" is the only name of the three that the document already
    // has.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_CANCEL);
    run_import(other, [](KARV_MNEMONIC_IMPORT_DLG* import) {
        import->get_select_all_button()->click();
        import->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    // Cancel refuses just the one table. "shared" keeps its content and its place, and the two new
    // tables are added behind the old ones.
    EXPECT_EQ(describe(own_tables()), (QStringList{"shared/2: 00=mine", "only mine/1: 1=on",
                                                   "extra/4: 0001=a 0010=b", "more/1:"}));
    const std::vector<MSG_RECORD> asked = seam.get_prompted();
    // ASSERT, because the next lines index the first record.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, 268075);
    EXPECT_NE(asked[0].text.find("Mnemonic table \"shared\" already exists. Do you want to overwrite it?"),
              std::string::npos);
    // The setup dialog lists the document's tables again.
    EXPECT_EQ(setup->get_table_count(), 4);
    // Two tables of the document plus the two copied ones.
    EXPECT_EQ(setup->get_table_combo()->count(), 4);

    seam.clear();
    // After the first import "shared", "extra" and "more" all exist, so three questions need three
    // answers.
    seam.push_answers({MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK});
    run_import(other, [](KARV_MNEMONIC_IMPORT_DLG* import) {
        import->get_select_all_button()->click();
        import->accept();
    });
    EXPECT_EQ(seam.get_prompted().size(), 3u);  // every name exists now
    // Each replaced table is made again, after the others.
    EXPECT_EQ(describe(own_tables()), (QStringList{"only mine/1: 1=on", "shared/3: 111=theirs",
                                                   "extra/4: 0001=a 0010=b", "more/1:"}));
    // The import is a step of the document's own: it marks it, and one undo takes it back whole.
    EXPECT_TRUE(manager->get_tx_session()->is_modified());
    // Rejecting the setup dialog does not take the imports back; that is left to the undo steps
    // below.
    setup->reject();
    // Takes back the second import with all three replacements, including the order: "shared" is
    // in front again with its old entry.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_EQ(describe(own_tables()), (QStringList{"shared/2: 00=mine", "only mine/1: 1=on",
                                                   "extra/4: 0001=a 0010=b", "more/1:"}));
    // The second step removes "extra" and "more", which came with the first import.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_EQ(describe(own_tables()), (QStringList{"shared/2: 00=mine", "only mine/1: 1=on"}));
    // With both imports undone the document is back at the state SetUp declared unmodified, and
    // the flag follows.
    EXPECT_FALSE(manager->get_tx_session()->is_modified());
}

TEST_F(MnemonicImport, AMissingFileAndADamagedFileGiveTheirMessages)
{
    const QString other = write_other();
    const QString damaged = QDir(folder.path()).filePath(QStringLiteral("other/damaged.lmq"));
    {
        // The inner scope closes the file, so the cut-off XML is on disk before a reader opens it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<lmq><instance name=");
    }
    KARV_MNEMONIC_IMPORT_DLG import(own(), other, nullptr);
    QLineEdit* field = import.get_file_field()->get_line_edit();
    import.get_available_list()->item(0)->setSelected(true);
    import.on_select();

    const QString missing = QDir(folder.path()).filePath(QStringLiteral("nowhere.lmq"));
    // setText does not emit editingFinished, so the slot is called by hand after it.
    field->setText(missing);
    import.selected_file_change();
    std::vector<MSG_RECORD> shown = seam.get_prompted();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, 268081);
    // A missing file is named with its whole path, unlike the damaged one below, which is named
    // without its folder.
    EXPECT_NE(shown[0].text.find("Cannot find Lumascope File " + suite_file_quote(missing.toStdString())),
              std::string::npos)
        << shown[0].text;
    // A missing file changes nothing: the field goes back to the last good name, and the source's
    // tables and the choice made from them stay.
    EXPECT_EQ(field->text(), QStringLiteral("source.lmq"));
    EXPECT_EQ(import.get_available_list()->count(), 3);
    EXPECT_EQ(import.get_chosen_list()->count(), 1);

    // A name without folder is looked for beside the last file: here the damaged one.
    seam.clear();
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // Counted while source.lmq is still open as the source, hence the one less expected below.
    const int sessions = repository->get_num_sessions();
    field->setText(QStringLiteral("damaged.lmq"));
    import.selected_file_change();
    shown = seam.get_prompted();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, 268082);
    EXPECT_NE(shown[0].text.find("Invalid Lumascope File \"damaged.lmq\""), std::string::npos);
    // Unlike the missing file, a damaged one does not bring the old source back: field, both lists
    // and the session are all emptied.
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(import.get_available_list()->count(), 0);
    EXPECT_EQ(import.get_chosen_list()->count(), 0);
    EXPECT_EQ(import.get_other_session(), nullptr);
    EXPECT_EQ(repository->get_num_sessions(), sessions - 1);  // the previous source was closed
    EXPECT_EQ(describe(own_tables()).size(), 2);

    // Opened on a damaged file: the message, empty lists, and the dialog still there.
    seam.clear();
    KARV_MNEMONIC_IMPORT_DLG broken(own(), damaged, nullptr);
    EXPECT_EQ(ids_of(seam.get_prompted()), std::vector<int>{268082});
    EXPECT_EQ(broken.get_available_list()->count(), 0);
}

// A file the reader refuses is named with the reader's reason below the dialog's own text,
// the reason File > Open gives for it.
TEST_F(MnemonicImport, ARefusedFileIsNamedWithTheReadersReason)
{
    // Written as a valid file first, so the one pattern changed below is the only thing the reader
    // can object to.
    const QString damaged = write_file("bad.lmq", {{"filter", 2, {{"11", "wide"}}}});
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // Makes sure the replacement hits exactly one place. If the attribute were written
        // differently, the test would stop here and not go on with an intact file.
        ASSERT_EQ(text.count("pattern=\"11\""), 1) << text.toStdString();
        // Three digits in a table of width 2.
        text.replace("pattern=\"11\"", "pattern=\"111\"");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // Opened once without the dialog to learn the reader's own reason, which is fetched at once,
    // before the dialog opens the file again. The reason has to name the symbol of the bad entry.
    ASSERT_EQ(repository->open_session(damaged.toLocal8Bit().constData()), nullptr);
    const std::string reason = repository->get_last_error();
    ASSERT_NE(reason.find("\"wide\""), std::string::npos) << reason;

    seam.clear();
    KARV_MNEMONIC_IMPORT_DLG import(own(), damaged, nullptr);
    const std::vector<MSG_RECORD> shown = seam.get_prompted();
    ASSERT_EQ(ids_of(shown), std::vector<int>{268082});
    // Compared whole: the dialog's line, a line break, then the reason unchanged.
    EXPECT_EQ(shown[0].text, "Invalid Lumascope File \"bad.lmq\"\n" + reason);
    EXPECT_EQ(import.get_available_list()->count(), 0);
}

TEST_F(MnemonicImport, AHostileFileGivesItsMessageAndLeavesTheOwnTablesAlone)
{
    FIO_HOSTILE_FILES files(folder.path().toStdString(), WEND_FILE_READER::MAX_XML_BYTES);
    ASSERT_TRUE(files.made());
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // Counted before the first file. Each file is checked against the same number, so a refused
    // file that left a session behind would show.
    const int sessions = repository->get_num_sessions();
    // The message names the file without its folder.
    files.check_reader(
        [&](const std::string& path) {
            // Each file gets a fresh record, so exactly one message is expected every time.
            seam.clear();
            KARV_MNEMONIC_IMPORT_DLG import(own(), QString::fromStdString(path), nullptr);
            const std::vector<MSG_RECORD> shown = seam.get_prompted();
            EXPECT_EQ(ids_of(shown), std::vector<int>{268082}) << path;
            EXPECT_EQ(import.get_available_list()->count(), 0);
            EXPECT_EQ(describe(own_tables()).size(), 2);
            EXPECT_EQ(repository->get_num_sessions(), sessions);
            const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
            // Hands back the message only if it holds the bare file name in quotes, otherwise an
            // empty string. The emptiness check comes first because the record is indexed after
            // it.
            return !shown.empty() && shown[0].text.find("\"" + name + "\"") != std::string::npos ? shown[0].text
                                                                                               : std::string();
        },
        "Invalid Lumascope File", false);
}

TEST_F(MnemonicImport, TheFileIsOpenedByItsFullPathNotBySameNameElsewhere)
{
    // The decoy lies directly in the test's folder, the real source in "other" under the same
    // name. Since the field shows the name alone, only the table lists tell them apart.
    write_file("source.lmq", {{"wrong", 1, {}}});
    const QString other = write_other();
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));  // a same-named file in the current folder
    KARV_MNEMONIC_IMPORT_DLG import(own(), other, nullptr);
    // The current folder belongs to the whole process, so it is put back as soon as the dialog has
    // read its file.
    QDir::setCurrent(cwd);
    EXPECT_EQ(texts(import.get_available_list()), (QStringList{"shared", "extra", "more"}));

    // Browsing for another file opens it by its path and closes the previous source.
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // Includes the session of the current source. Browsing closes that one and opens another, so
    // the number must come out the same.
    const int sessions = repository->get_num_sessions();
    const QString third = write_file("third/source.lmq", {{"third", 2, {}}});
    malq_set_file_dlg_hook([third](const MALQ_FILE_DLG&, QStringList* files) {
        *files = QStringList{third};
        return true;
    });
    import.get_file_field()->get_browse_button()->click();
    EXPECT_EQ(texts(import.get_available_list()), QStringList{"third"});
    EXPECT_EQ(import.get_file_field()->get_line_edit()->text(), QStringLiteral("source.lmq"));
    EXPECT_EQ(repository->get_num_sessions(), sessions);
}

TEST_F(MnemonicImport, TheOwnDocumentAsSourceChangesNothingAndIsNeverClosed)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("own.lmq"));
    // Saving puts the document's session under this path, which is how the import can find it
    // already open.
    ASSERT_TRUE(manager->get_tx_session()->save_session(path.toLocal8Bit().constData()));
    const QStringList before = describe(own_tables());
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    const int sessions = repository->get_num_sessions();
    open_setup();
    seam.push_answers({MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_OK});
    // Capturing by reference works here because run_import returns only after the import dialog
    // has closed, while these locals still exist.
    run_import(path, [&](KARV_MNEMONIC_IMPORT_DLG* import) {
        EXPECT_EQ(import->get_other_session(), own());
        EXPECT_EQ(repository->get_num_sessions(), sessions);  // no second copy
        import->get_select_all_button()->click();
        import->accept();
    });
    EXPECT_EQ(seam.get_prompted().size(), 2u);  // every chosen name is asked about
    // Covers the order of the tables as well as their content, although both were confirmed for
    // overwriting.
    EXPECT_EQ(describe(own_tables()), before);

    // Choosing another file afterwards leaves the document's session open.
    KARV_MNEMONIC_IMPORT_DLG import(own(), path, nullptr);
    import.get_file_field()->get_line_edit()->setText(write_other());
    import.selected_file_change();
    EXPECT_EQ(import.get_available_list()->count(), 3);
    // Switching sources closes the previous one, except when it is the document itself: the
    // repository must still find it under its path.
    EXPECT_EQ(repository->get_session_opened(path.toLocal8Bit().constData()), own());
    EXPECT_EQ(describe(own_tables()), before);
}

TEST_F(MnemonicImport, ImportedTablesStayWhenTheSetupDialogIsCancelled)
{
    const QString other = write_other();
    open_setup();
    // Changes only the dialog's list and not the document, which is why the table can come back.
    setup->on_delete();  // an unsaved change of the list, dropped by the reload
    run_import(other, [](KARV_MNEMONIC_IMPORT_DLG* import) {
        import->get_available_list()->item(1)->setSelected(true);
        import->on_select();
        import->accept();
    });
    // The document's two tables, the deleted one among them, plus "extra".
    EXPECT_EQ(setup->get_table_count(), 3);
    setup->reject();
    EXPECT_EQ(describe(own_tables()), (QStringList{"shared/2: 00=mine", "only mine/1: 1=on", "extra/4: 0001=a 0010=b"}));
    // What the document holds now is not what its file holds.
    EXPECT_TRUE(manager->get_tx_session()->is_modified());
}

TEST_F(MnemonicImport, ACancelledFileDialogOrImportChangesNothing)
{
    const QString other = write_other();
    open_setup();
    // No timer is queued for this first pass: a cancelled file dialog must not lead to an import
    // dialog, so there is nothing to answer.
    malq_set_file_dlg_hook([](const MALQ_FILE_DLG&, QStringList*) { return false; });
    setup->on_import();
    // Second pass: a file is picked and all its tables are chosen, but the import dialog is
    // rejected. Queued before on_import, which blocks while that dialog is up.
    QTimer::singleShot(0, [] {
        auto* import = qobject_cast<KARV_MNEMONIC_IMPORT_DLG*>(QApplication::activeModalWidget());
        ASSERT_NE(import, nullptr);
        import->get_select_all_button()->click();
        import->reject();
    });
    malq_set_file_dlg_hook([other](const MALQ_FILE_DLG&, QStringList* files) {
        *files = QStringList{other};
        return true;
    });
    setup->on_import();
    // Neither the document nor the setup dialog's list has gained a table from either pass.
    EXPECT_EQ(describe(own_tables()).size(), 2);
    EXPECT_EQ(setup->get_table_count(), 2);
}

}  // namespace
