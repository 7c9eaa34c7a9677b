// The framework stand-in: the action table, resources by number, page-setup pages and the
// argument copy for Qt.
#include <QAction>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "malq_action.h"
#include "malq_app.h"
#include "malq_page_info.h"
#include "malq_resources.h"

namespace {
// Every resource id the editor asks the framework for.
const int g_editor_ids[] = {7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  19,  21,  22,  23,  75,  112,
                          114, 117, 120, 154, 178, 179, 218, 257, 258, 259, 260, 261, 262, 263, 290, 291,
                          292, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 338, 339, 340, 341,
                          342, 343, 344, 345, 346, 347, 349, 350, 351, 352, 354, 355, 356, 357, 358, 361,
                          362, 363, 364, 365, 366, 367, 375, 376, 377, 408, 459, 474, 506, 507, 508, 509,
                          513, 694, 698, 700, 701, 702, 705, 708, 728, 729, 730};

// Each id must lead to an identifier that no other id shares and that malq_find_action_id turns
// back into the same id.
TEST(MalqAction, EveryIdHasItsOwnIdentifierTextAndComesBackFromIt)
{
    QSet<QString> identifiers;
    for (int id : g_editor_ids) {
        const auto action_id = static_cast<MALQ_ACTION_ENUM>(id);
        const QString identifier = malq_get_action_identifier(action_id);
        EXPECT_TRUE(identifier.startsWith("MALQ_") && identifier.endsWith("_ACTION")) << id;
        EXPECT_FALSE(identifiers.contains(identifier)) << identifier.toStdString();
        identifiers.insert(identifier);
        EXPECT_EQ(malq_find_action_id(identifier), id);
        // "Action " followed by the number is the text an unknown id gets, as 12345 does further
        // down, so an id without a text of its own fails here.
        EXPECT_FALSE(malq_get_action_text(action_id).startsWith("Action ")) << id;
    }
    // The round trip above would still pass if two ids had swapped identifiers. These literal
    // pairs pin each name to its number.
    const struct {
        const char* identifier;
        int id;
    } tool_bar_names[] = {{"MALQ_UNDO_ACTION", 694},
                          {"MALQ_REDO_ACTION", 459},
                          {"MALQ_DELETE_ACTION", 120},
                          {"MALQ_FIND_ACTION", 178},
                          {"MALQ_FIND_NEXT_ACTION", 179},
                          {"MALQ_KARV_TOOLBAR_FIND_ACTION", 506},
                          {"MALQ_KARV_TOOLBAR_START_COMPILE_ACTION", 507},
                          {"MALQ_KARV_TOOLBAR_START_RECOMPILE_ACTION", 508},
                          {"MALQ_KARV_TOOLBAR_WAVEFORM_CENTER_ON_TRIGGER_ACTION", 509}};
    for (const auto& entry : tool_bar_names) {
        EXPECT_EQ(malq_find_action_id(entry.identifier), entry.id) << entry.identifier;
    }
    // -1 is the answer for a name that belongs to no action, so callers must check for it before
    // casting to MALQ_ACTION_ENUM.
    EXPECT_EQ(malq_find_action_id("MALQ_NO_SUCH_ACTION"), -1);
    EXPECT_EQ(malq_get_action_identifier(static_cast<MALQ_ACTION_ENUM>(12345)), "MALQ_12345_ACTION");
}

TEST(MalqAction, CreatedActionsCarryTextIconCheckabilityAndName)
{
    // The rows cover three kinds: checkable without icon (such as 114), icon without check (22 and
    // 694), and neither (344).
    const struct {
        int id;
        bool checkable;
        bool icon;
    } cases[] = {{114, true, false}, {290, true, false}, {354, true, false}, {356, true, false},
                 {698, true, false}, {22, false, true},  {694, false, true}, {344, false, false}};
    for (const auto& c : cases) {
        const auto id = static_cast<MALQ_ACTION_ENUM>(c.id);
        // Created with a null parent, the action has no Qt owner, so the unique_ptr must delete
        // it.
        std::unique_ptr<QAction> action(malq_create_action(id, nullptr));
        EXPECT_EQ(action->isCheckable(), c.checkable) << c.id;
        EXPECT_EQ(!action->icon().isNull(), c.icon) << c.id;
        EXPECT_EQ(action->text(), malq_get_action_text(id));
        EXPECT_EQ(action->objectName(), malq_get_action_identifier(id));
    }
    std::unique_ptr<QAction> separator(malq_create_action(MALQ_ACTION_SEPARATOR, nullptr));
    EXPECT_TRUE(separator->isSeparator());
    // An unknown id still yields a usable action with a fallback text rather than null.
    std::unique_ptr<QAction> unknown(malq_create_action(static_cast<MALQ_ACTION_ENUM>(12345), nullptr));
    EXPECT_EQ(unknown->text(), "Action 12345");
}

// The lookup reads the user's configuration directory, so the test points XDG_CONFIG_HOME at a
// temporary one and puts the old state back at the end.
TEST(MalqAction, CustomShortcutComesFromTheUsersSettings)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards saved serves only to tell whether the variable existed.
    const std::string saved_value = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    EXPECT_TRUE(malq_get_custom_shortcut(MALQ_ACTION_FIND_NEXT).isEmpty());
    {
        // The inner block matters: the destructor of QSettings writes the value out, so the file
        // is complete before the next lookup reads it.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "morvane", "shortcuts");
        settings.setValue("MALQ_FIND_NEXT_ACTION", "Ctrl+G");
    }
    EXPECT_EQ(malq_get_custom_shortcut(MALQ_ACTION_FIND_NEXT), "Ctrl+G");
    // One action's entry must not leak to another: settings are keyed by the action identifier,
    // and this one has no entry.
    EXPECT_TRUE(malq_get_custom_shortcut(MALQ_ACTION_FIND).isEmpty());
    // A variable that was not set has to be unset again, since an empty value is not the same
    // state as none at all.
    if (saved) {
        setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(MalqResources, EachNumberGivesItsOwnResource)
{
    // Number 1 and the run 297 to 315 make 20 colours in all.
    std::vector<int> colours = {1};
    for (int id = 297; id <= 315; ++id) {
        colours.push_back(id);
    }
    QSet<QRgb> rgbs;
    for (int id : colours) {
        // The set drops duplicates, so its size reaches 20 only if no two colours match. rgb()
        // leaves out alpha, so colours that differ in transparency alone count as equal.
        rgbs.insert(MALQ_COLOR(id).rgb());
    }
    EXPECT_EQ(rgbs.size(), int(colours.size()));

    // Brushes are compared pair by pair, b starting after a, so that no brush meets itself and a
    // failure names both numbers.
    const std::vector<int> brushes = {4, 5, 8, 22};
    for (size_t a = 0; a < brushes.size(); ++a) {
        for (size_t b = a + 1; b < brushes.size(); ++b) {
            EXPECT_NE(MALQ_BRUSH(brushes[a]), MALQ_BRUSH(brushes[b])) << brushes[a] << " " << brushes[b];
        }
    }
    const std::vector<int> pens = {18, 27, 108, 109};
    for (size_t a = 0; a < pens.size(); ++a) {
        for (size_t b = a + 1; b < pens.size(); ++b) {
            EXPECT_NE(MALQ_PEN(pens[a]), MALQ_PEN(pens[b])) << pens[a] << " " << pens[b];
        }
    }
    // The state diagram tells reached from unreached states by the colours of 18 and 27.
    EXPECT_NE(MALQ_PEN(18).color(), MALQ_PEN(27).color());

    const std::vector<int> icons = {6,   7,   10,  36,  55,  56,  57,  60,  61,  62,  63,  100, 274, 275,
                                    311, 312, 508, 536, 550, 633, 637, 639, 641, 642, 691, 692, 693, 694,
                                    695, 696, 900, 901, 902, 910, 911,
                                    // the node grid's type icons, group and other row
                                    16, 18, 40, 42, 271, 273, 315, 317, 322, 324, 459, 461, 514, 516, 705, 720};
    std::vector<QImage> images;
    for (int id : icons) {
        const QIcon icon = malq_get_icon(static_cast<MALQ_ICON_ENUM>(id));
        // The test stops at a null icon, because its empty image would make the comparisons below
        // meaningless.
        ASSERT_FALSE(icon.isNull()) << id;
        // Equal cache keys mean that a second request hands out the same icon data instead of
        // drawing it afresh.
        EXPECT_EQ(icon.cacheKey(), malq_get_icon(static_cast<MALQ_ICON_ENUM>(id)).cacheKey());
        // One common format is needed: QImage treats images of different formats as unequal, which
        // would let two identical pictures pass as different.
        images.push_back(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    for (size_t a = 0; a < images.size(); ++a) {
        for (size_t b = a + 1; b < images.size(); ++b) {
            EXPECT_NE(images[a], images[b]) << icons[a] << " " << icons[b];
        }
    }
    // Both cursors must be built from a pixmap, as a standard cursor shape has none and would give
    // a null image.
    const QImage zoom_in = malq_get_cursor(MALQ_CURSOR_ZOOM_IN).pixmap().toImage();
    const QImage zoom_out = malq_get_cursor(MALQ_CURSOR_ZOOM_OUT).pixmap().toImage();
    EXPECT_FALSE(zoom_in.isNull());
    EXPECT_NE(zoom_in, zoom_out);

    const std::vector<int> fonts = {5, 55, 56, 57, 58, 66};
    for (size_t a = 0; a < fonts.size(); ++a) {
        for (size_t b = a + 1; b < fonts.size(); ++b) {
            EXPECT_NE(MALQ_FONT(fonts[a]), MALQ_FONT(fonts[b])) << fonts[a] << " " << fonts[b];
        }
    }
}

// A button's picture shows what it does: drawn ink on a clear ground, never the stand-in's
// numbered square, which is opaque to its corners.
TEST(MalqResources, CommandPicturesAreDrawingsAndPreviousAndNextPointOpposite)
{
    // Print, cut, copy, paste, find, help, attach, detach, compile, recompile, center, project
    // navigator, programmer, read data, previous and next transition.
    for (int id : {903, 906, 907, 908, 910, 911, 913, 914, 915, 916, 917, 918, 919, 508, 6, 7}) {
        const QImage image = malq_get_icon(static_cast<MALQ_ICON_ENUM>(id))
                                 .pixmap(16, 16)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // A pixel counts as clear at alpha 0 and as ink above 200. Soft edge pixels in between
        // count for neither, so the two sums need not add up to the 256 pixels of a 16 by 16
        // image.
        int clear = 0;
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                clear += alpha == 0;
                ink += alpha > 200;
            }
        }
        EXPECT_GT(clear, 16) << id << ": no clear ground";
        EXPECT_GT(ink, 12) << id << ": too little drawn";
    }
    // The transition arrows: next is previous turned round, and previous points left (its
    // head, the tallest column of ink, lies left of its shaft's end).
    const auto image = [](int id) {
        return malq_get_icon(static_cast<MALQ_ICON_ENUM>(id)).pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    const QImage previous = image(6);
    // The flip is horizontal and compared pixel for pixel, so what is measured on previous below
    // holds mirrored for next.
    EXPECT_EQ(previous.mirrored(true, false), image(7));
    // Starting at -1 lets the first column set tallest even when it is empty. The strict
    // comparison in the loop keeps the leftmost of equally tall columns.
    int tallest = -1, tallest_x = -1, rightmost = -1;
    for (int x = 3; x < 16; ++x) {  // past the edge line
        int column = 0;
        for (int y = 0; y < 16; ++y) {
            column += qAlpha(previous.pixel(x, y)) > 100;
        }
        if (column > tallest) {
            tallest = column;
            tallest_x = x;
        }
        if (column > 0) {
            rightmost = x;
        }
    }
    EXPECT_GE(tallest, 5);
    // The head must lie more than five columns left of the last inked one: with rightmost at 13,
    // tallest_x may be 7 at most.
    EXPECT_LT(tallest_x, rightmost - 5);
}

TEST(MalqPageInfo, PagesOwnTheirChildren)
{
    // The counter is static because a local struct cannot use an automatic variable of the
    // function around it. It is reset so that a repeated run of the test starts from zero.
    static int destroyed;
    destroyed = 0;
    struct COUNTED : MALQ_PAGE_INFO {
        explicit COUNTED(int kind) : MALQ_PAGE_INFO(kind) {}
        ~COUNTED() override { ++destroyed; }
    };
    {
        MALQ_PAGE_INFO root(52);
        // The root itself is a plain MALQ_PAGE_INFO and is not counted. Its destruction must
        // delete 53 and 54, and 54 in turn deletes 55, which gives three.
        root.add_child(new COUNTED(53));
        auto* middle = new COUNTED(54);
        middle->add_child(new COUNTED(55));
        root.add_child(middle);
        // Checked with ASSERT because at(1) below needs two children.
        ASSERT_EQ(root.get_children().size(), 2);
        EXPECT_EQ(root.get_children().at(1)->get_children().at(0)->get_kind(), 55);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(MalqApp, QtCopyOfTheArgumentsEndsWithNullAndStandsAlone)
{
    std::string first = "morvane_lmqw";
    // The bytes are UTF-8 beyond ASCII and must come through the copy unchanged.
    std::string second = "\xc3\xa9t\xc3\xa9.lmq";
    const char* argv[] = {first.c_str(), second.c_str(), nullptr};
    char** copy = MALQ_APP::copy_argv_for_qt(2, argv);
    // Changing the source after the copy shows that copy[0] has its own characters rather than a
    // pointer into first.
    first[0] = 'X';
    EXPECT_STREQ(copy[0], "morvane_lmqw");
    EXPECT_STREQ(copy[1], "\xc3\xa9t\xc3\xa9.lmq");
    EXPECT_EQ(copy[2], nullptr);
    // The application object keeps the pointers: a later copy leaves this one alone.
    char** none = MALQ_APP::copy_argv_for_qt(0, argv);
    // With a count of 0 the array holds just the closing null, although argv itself has entries:
    // the count decides, not the contents.
    EXPECT_EQ(none[0], nullptr);
    EXPECT_STREQ(copy[1], "\xc3\xa9t\xc3\xa9.lmq");
}
}  // namespace
