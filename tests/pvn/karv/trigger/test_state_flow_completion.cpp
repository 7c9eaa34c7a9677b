// The state-flow completion engine and the highlighting rules, as pure functions over the
// text and the trigger's names.
#include <gtest/gtest.h>

#include <map>

#include "trigger/karv_state_flow_completion.h"
#include "trigger/karv_state_flow_highlight.h"
#include "wend_state_flow_checker.h"

namespace {
// Names are numbered from 1 and a count of 0 leaves that list empty: names(1, 0, 2) gives
// condition1, no counter, f1, f2, ST1 and ST2. The cases below spell these names out in their
// prefixes, so changing the scheme here breaks them.
KARV_STATE_FLOW_NAMES names(int conditions, int counters, int flags, int states = 2)
{
    KARV_STATE_FLOW_NAMES n;
    for (int i = 1; i <= conditions; ++i) {
        n.conditions << QStringLiteral("condition%1").arg(i);
    }
    for (int i = 1; i <= counters; ++i) {
        n.counters << QStringLiteral("c%1").arg(i);
    }
    for (int i = 1; i <= flags; ++i) {
        n.flags << QStringLiteral("f%1").arg(i);
    }
    for (int i = 1; i <= states; ++i) {
        n.states << QStringLiteral("ST%1").arg(i);
    }
    return n;
}

// An entry that needs an operand ends in a space, and one that is complete ends in a semicolon.
// The order counts as well, because QStringList compares element by element and the expected lists
// are built by adding this one.
const QStringList statements = {"goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;",
                                "increment ", "decrement ", "clear ", "set ", "reset "};

TEST(StateFlowCompletion, OffersWhatMayComeNext)
{
    struct CASE {
        const char* prefix;
        int display;
        int resource;
        KARV_STATE_FLOW_NAMES names;
        QStringList expected;
    };
    // With one window per state the text is the body of a state, so an empty text may start with a
    // statement. With all states in one window it has to start with a state header, and "state "
    // is offered again once a state's statement is complete.
    const int per_state = KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE;
    const int all = KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW;
    // Collapsed operands are folded by kind: a kind with one name shows that name, a kind with
    // several shows its general word, and an empty kind shows nothing. So names(1, 0, 2) after "if
    // (" gives condition1 and flag, and names(3, 2, 0) gives condition and counter.
    const int collapsed = KARV_RESOURCE_TYPE_COLLAPSED;
    const int both = KARV_RESOURCE_TYPE_EXPANDED | KARV_RESOURCE_TYPE_COLLAPSED;
    // Several rows pin rules that are easy to break. Inside begin, a statement already given is
    // not offered again, and start_store and stop_store shut each other out: after "begin trigger;
    // start_store;" all three are gone. "end" appears only once the block holds a statement.
    // Parentheses are counted, so "if ( ( c1 > 5 )" still awaits an operator or ")", while "if (
    // c1 > 5 )" goes on to the statements.
    const CASE cases[] = {
        {"", per_state, collapsed, names(1, 1, 1), QStringList{"begin", "if ("} + statements},
        {"", all, collapsed, names(1, 1, 1), {"state "}},
        {"state ST1", all, collapsed, names(1, 1, 1), {":"}},
        {"if", per_state, collapsed, names(1, 1, 1), {"("}},
        {"if (", per_state, collapsed, names(1, 0, 2), {"!", "(", "condition1", "flag"}},
        {"if (", per_state, collapsed, names(3, 2, 0), {"!", "(", "condition", "counter"}},
        {"if ( !", per_state, collapsed, names(1, 1, 1), {"(", "condition1", "c1", "f1"}},
        {"if ( c1", per_state, collapsed, names(1, 1, 1), {"<", "<=", "==", ">=", ">"}},
        {"if ( c1 >", per_state, collapsed, names(1, 1, 1), {"value"}},
        {"if ( c1 > 5", per_state, collapsed, names(1, 1, 1), {"&&", "||", ")"}},
        {"if ( f1", per_state, collapsed, names(1, 1, 1), {"&&", "||", ")"}},
        {"if ( condition1", per_state, collapsed, names(1, 1, 1), {"&&", "||", ")"}},
        {"increment c1", per_state, collapsed, names(1, 1, 1), {";"}},
        {"set f1", per_state, collapsed, names(1, 1, 1), {";"}},
        {"increment", per_state, collapsed, names(1, 2, 1), {"c1;", "c2;"}},
        {"clear", per_state, collapsed, names(1, 1, 2), {"f1;", "f2;"}},
        {"goto", per_state, collapsed, names(1, 1, 1, 2), {"ST1;", "ST2;"}},
        {"goto ST2", per_state, collapsed, names(1, 1, 1), {";"}},
        {"trigger", per_state, collapsed, names(1, 1, 1), {";"}},
        {"if ( c1 > 5 )", per_state, collapsed, names(1, 1, 1), QStringList{"begin"} + statements},
        {"if ( ( c1 > 5 )", per_state, collapsed, names(1, 1, 1), {"&&", "||", ")"}},
        {"if ( f1 ) trigger; else", per_state, collapsed, names(1, 1, 1), QStringList{"if (", "begin"} + statements},
        {"if ( f1 ) trigger;", per_state, collapsed, names(1, 1, 1), {"else ", "else if ("}},
        {"state ST1: if ( f1 ) trigger;", all, collapsed, names(1, 1, 1), {"else ", "else if (", "state "}},
        {"state ST1: trigger;", all, collapsed, names(1, 1, 1), {"state "}},
        {"begin", per_state, collapsed, names(1, 1, 1), QStringList{"if ("} + statements},
        {"if ( f1 ) begin", per_state, collapsed, names(1, 1, 1), statements},
        {"begin goto ST2;", per_state, collapsed, names(1, 1, 1),
         {"if (", "start_store;", "stop_store;", "trigger;", "segment_trigger;", "increment ", "decrement ", "clear ",
          "set ", "reset ", "end"}},
        {"begin trigger; start_store;", per_state, collapsed, names(1, 1, 1),
         {"if (", "goto ", "segment_trigger;", "increment ", "decrement ", "clear ", "set ", "reset ", "end"}},
        {"begin stop_store;", per_state, collapsed, names(1, 1, 1),
         {"if (", "goto ", "trigger;", "segment_trigger;", "increment ", "decrement ", "clear ", "set ", "reset ",
          "end"}},
        {"begin if ( f1 ) trigger;", per_state, collapsed, names(1, 1, 1),
         QStringList{"else if (", "else ", "goto ", "start_store;", "stop_store;", "segment_trigger;", "increment ",
                     "decrement ", "clear ", "set ", "reset ", "end"}},
        // Renamed items are not recognised as a last token.
        {"increment count", per_state, collapsed, names(1, 1, 1), {}},
        {"if ( count", per_state, collapsed, names(1, 1, 1), {}},
        // Narrowing to the word being typed.
        {"seg", per_state, both, names(1, 1, 1), {"segment_trigger;"}},
        {"goto", per_state, both, names(1, 1, 1, 2), {"ST1;", "ST2;"}},
        {"goto S", per_state, KARV_RESOURCE_TYPE_EXPANDED, names(1, 1, 1, 2), {"ST1;", "ST2;"}},
        {"if ( con", per_state, KARV_RESOURCE_TYPE_EXPANDED, names(2, 1, 1), {"condition1", "condition2"}},
        {"if ( ((", per_state, KARV_RESOURCE_TYPE_EXPANDED, names(1, 1, 1), {}},  // a word that is no pattern
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString prefix = QString::fromUtf8(c.prefix);
        // The same text is passed as the part before the cursor and as the whole, which puts the
        // cursor at the end of what has been typed.
        EXPECT_EQ(karv_get_completion_list(prefix, prefix, c.names, c.display, c.resource), c.expected);
    }
}

TEST(StateFlowCompletion, OperandsOneByOneOrFolded)
{
    // The token list goes in directly here, without the splitting and narrowing that
    // karv_get_completion_list() adds, so the result is the plain list of followers.
    const QStringList tokens = {"if", "("};
    QStringList expanded;
    karv_get_next_tokens(tokens, names(2, 1, 2), KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, KARV_RESOURCE_TYPE_EXPANDED,
                         &expanded);
    // Expanded operands come in a fixed order of conditions, counters and flags, after "!" and
    // "(".
    EXPECT_EQ(expanded, (QStringList{"!", "(", "condition1", "condition2", "c1", "f1", "f2"}));
    QStringList none;
    karv_get_next_tokens(tokens, names(0, 0, 0), KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, KARV_RESOURCE_TYPE_COLLAPSED,
                         &none);
    // With no names at all, the general words must not appear either, since there would be nothing
    // to put in their place.
    EXPECT_EQ(none, (QStringList{"!", "("}));
}

TEST(StateFlowCompletionDeathTest, AnOperandListOfNeitherKindIsAnInternalError)
{
    QStringList out;
    // The call has to reach the operand list before the resource type matters, hence the "("
    // token. EXPECT_DEATH runs the call in a child process and matches the text of the failed
    // condition in its error output, so rewording that condition breaks the test.
    EXPECT_DEATH(karv_get_next_tokens({"("}, names(1, 1, 1), KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, 17, &out),
                 "resource_type == KARV_RESOURCE_TYPE_COLLAPSED");
    // An empty token list is enough here, because the first choice the engine makes at the start
    // of a text depends on the display type.
    EXPECT_DEATH(karv_get_next_tokens({}, names(1, 1, 1), 3, 16, &out),
                 "display_type == KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE");
}

TEST(StateFlowCompletion, TokensAndTheCurrentWord)
{
    // Parentheses, "&&", "!" and ";" are split off even without blanks, but a comparison is not:
    // "c1>5" stays one token. Text built for the completion therefore needs blanks around its
    // comparison operators.
    EXPECT_EQ(karv_tokenize(QStringLiteral("if(c1>5&&!f1)trigger;")),
              (QStringList{"if", "(", "c1>5", "&&", "!", "f1", ")", "trigger", ";"}));
    // "!" always stands alone as a token, so "!=" falls into "!" and "=" and is never seen as one
    // operator.
    EXPECT_EQ(karv_tokenize(QStringLiteral("c1 != 4")), (QStringList{"c1", "!", "=", "4"}));
    // An empty text gives an empty list, not a list holding one empty token.
    EXPECT_EQ(karv_tokenize(QString()), QStringList());
    struct CASE {
        const char* prefix;
        const char* full;
        const char* word;
    };
    // The word comes from the full text and reaches past the cursor: with "go" typed in "goto
    // ST1;" it is "goto". The prefix serves as a position, as " " against "trigger;" still finds
    // "trigger". At the very start of the text, or behind a blank with nothing following, the word
    // is empty.
    const CASE cases[] = {
        {"", "goto", ""},       {"go", "goto ST1;", "goto"}, {"goto ", "goto ", ""},  {"goto", "goto", "goto"},
        {"g", "   ", ""},       {" ", "trigger;", "trigger"}, {"goto S", "goto ST2;", "ST2"},
        {"goto ST2; ", "goto ST2; set f1;", "set"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(karv_get_current_word(QString::fromUtf8(c.prefix), QString::fromUtf8(c.full)),
                  QString::fromUtf8(c.word));
    }
}

// The format each character ends with once every range has been applied in order.
struct LOOK {
    QColor colour;
    bool underline = false;
};
// A later range overwrites an earlier one wherever they overlap, so the order of the ranges is
// part of the result. A range covers start up to but not including start + length, and a character
// that no range touches gets no entry in the map.
std::map<int, LOOK> flatten(const QVector<KARV_HIGHLIGHT_RANGE>& ranges)
{
    std::map<int, LOOK> looks;
    for (const KARV_HIGHLIGHT_RANGE& r : ranges) {
        for (int i = r.start; i < r.start + r.length; ++i) {
            looks[i] = {r.colour, r.underline};
        }
    }
    return looks;
}

// One letter per character: b blue, g grey, m magenta, d dark green, k black, . none; upper
// case underlined.
std::string render(const QString& text, const KARV_HIGHLIGHT_CONTEXT& context)
{
    const std::map<int, LOOK> looks = flatten(karv_highlight_ranges(text, context));
    std::string out;
    for (int i = 0; i < text.size(); ++i) {
        auto it = looks.find(i);
        // A character missing from the map has no format at all, which is kept apart from one that
        // is coloured black.
        if (it == looks.end()) {
            out += '.';
            continue;
        }
        const QColor c = it->second.colour;
        char letter = c == QColor(Qt::blue)        ? 'b'
                      : c == QColor(Qt::lightGray) ? 'g'
                      : c == QColor(Qt::magenta)   ? 'm'
                      : c == QColor(Qt::darkGreen) ? 'd'
                      : c == QColor(Qt::black)     ? 'k'
                                                   : '?';
        // Shifting the letter from 'a' to 'A' gives its upper case, so an underlined blue 'b' is
        // written as 'B'.
        out += it->second.underline ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    return out;
}

TEST(StateFlowHighlight, ColoursAndUnderlinesByRuleAndMode)
{
    // The other contexts are copied from this one after its names are set, so they differ from it
    // only in the fields assigned below.
    KARV_HIGHLIGHT_CONTEXT normal;
    normal.names = names(1, 1, 1, 2);
    KARV_HIGHLIGHT_CONTEXT locked = normal;
    locked.locked = true;
    // With the flow locked and 2 set, the number 10 is the only part of the condition and goto
    // that keeps its underline; c1, ">=" and ST1 lose theirs.
    locked.configurable = 2;
    KARV_HIGHLIGHT_CONTEXT power_up = normal;
    power_up.power_up = true;
    // With 1 and 8 set, ">=" and the target ST1 stay underlined, while 10, "&&" and the operand
    // names do not.
    power_up.configurable = 1 | 8;
    KARV_HIGHLIGHT_CONTEXT both = normal;
    both.locked = both.power_up = true;
    // With both modes on, nothing is underlined even though all four bits are set.
    both.configurable = 15;
    KARV_HIGHLIGHT_CONTEXT flag_set = normal;
    // The flag shares its name with the keyword "set". The flag's look wins for both words of the
    // line, which shows that the rule for names comes after the one for keywords.
    flag_set.names.flags = QStringList{"set", ""};  // an empty name is skipped
    KARV_HIGHLIGHT_CONTEXT regex_name = normal;
    // This name holds a character with a meaning in patterns. Its last character ends up in the
    // black of numbers, so the number rule is applied over the name.
    regex_name.names.counters = QStringList{"c.1"};
    KARV_HIGHLIGHT_CONTEXT no_instance;
    // Without counter names c1 stays plain, but keywords, operators and numbers are still
    // coloured.
    no_instance.names.states = QStringList{"ST1"};

    struct CASE {
        const char* text;
        const KARV_HIGHLIGHT_CONTEXT* context;
        const char* look;
    };
    // Each look string lines up with its text character by character, blanks included. In the
    // fourth row ST12 stays plain although ST1 is a known state, because names match whole words
    // only.
    const CASE cases[] = {
        {"goto ST2;", &normal, "bbbb.DDD."},
        {"state ST1:", &normal, "ddddddddd."},
        {"if (c1 >= 10) start_store;", &normal, "bb..MM.KK.KK..ggggggggggg."},
        {"if (f1 && condition1 || ST12)", &normal, "bb..MM.KK.MMMMMMMMMM.KK......"},
        {"if (c1 >= 10) goto ST1;", &locked, "bb..mm.kk.KK..bbbb.ddd."},
        {"if (c1 >= 10 && f1) goto ST1;", &power_up, "bb..mm.KK.kk.kk.mm..bbbb.DDD."},
        {"if (c1 >= 10 && f1) goto ST1;", &both, "bb..mm.kk.kk.kk.mm..bbbb.ddd."},
        {"set set;", &flag_set, "MMM.MMM."},
        {"c.1 > c1x1", &regex_name, "MMK.K....."},
        {"if (c1 > 2) goto ST1;", &no_instance, "bb.....K.K..bbbb.DDD."},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render(QString::fromUtf8(c.text), *c.context), c.look);
    }
}
}  // namespace

namespace {
// Walks the completion from a state header, taking entries at random ("value" becomes a
// number, a category one of its names), and checks every complete flow it reaches.
TEST(StateFlowCompletion, EveryFlowTheCompletionOffersPassesTheCheck)
{
    // The completion and the checker get the same names in their two separate types. They have to
    // agree, or the checker would reject names that the completion rightly offers.
    const KARV_STATE_FLOW_NAMES n = names(2, 2, 2, 2);
    WEND_STATE_FLOW_NAMES checked;
    checked.conditions = {"condition1", "condition2"};
    checked.flags = {"f1", "f2"};
    checked.counters = {{"c1", 8, 0}, {"c2", 8, 0}};
    // The fixed seed makes every run take the same walks, so a failure can be repeated.
    uint32_t seed = 12345;
    // The generator relies on unsigned arithmetic wrapping at 32 bits. Its upper half is used
    // because the low bits of such a generator repeat after a short cycle. The result lies in 0 to
    // size - 1, and size must not be 0, since it is the divisor.
    auto pick = [&seed](int size) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(size));
    };
    int complete = 0;
    for (int walk = 0; walk < 120; ++walk) {
        QString text = QStringLiteral("state ST1:\n");
        bool second = false;
        for (int step = 0; step < 80; ++step) {
            const QStringList list = karv_get_completion_list(text, text, n, KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW,
                                                              KARV_RESOURCE_TYPE_COLLAPSED);
            // "state " is only offered when the state so far is complete, so this is where a flow
            // can be checked. In the first state the walk stops with a chance of one in three; in
            // the second it stops at once, as the names hold no third state. A walk that uses up
            // its 80 steps is dropped unchecked.
            if (list.contains(QStringLiteral("state ")) && (second || pick(3) == 0)) {
                ++complete;
                if (!second) {
                    // The walk may have taken a goto to ST2, so the flow needs that state even if
                    // the walk never opened it.
                    text += QStringLiteral("\nstate ST2:\ntrigger;");  // the state the names hold
                }
                std::string message;
                int line = 0;
                EXPECT_TRUE(wend_check_state_flow(text.toStdString(), checked, &message, &line))
                    << text.toStdString() << "\n" << message << " at " << line;
                break;
            }
            // This also protects the next line, where pick() divides by the size of the list.
            ASSERT_FALSE(list.isEmpty()) << text.toStdString();
            QString entry = list.at(pick(list.size()));
            if (entry == QLatin1String("state ")) {
                // The header is added whole, with its name and colon, because the completion
                // offers only the word "state " and not a state's name.
                entry = QStringLiteral("\nstate ST2:");
                second = true;
            } else if (entry == QLatin1String("value")) {
                // The numbers run from 0 to 255, which fits the 8 given for each counter above.
                entry = QString::number(pick(256));
            } else if (entry == QLatin1String("condition") || entry == QLatin1String("counter") ||
                       entry == QLatin1String("flag")) {
                // The walk asks for collapsed operands, so with two names of each kind it is
                // offered the general word. That word is no name in the flow and has to be
                // replaced before the checker sees it.
                const QStringList& kind = entry == QLatin1String("condition") ? n.conditions
                                          : entry == QLatin1String("counter") ? n.counters
                                                                              : n.flags;
                entry = kind.at(pick(kind.size()));
            }
            // The blank keeps the entries apart for the next round: without it "c1", ">" and "5"
            // would run together into one token. An entry such as "goto " brings its own blank and
            // gets no second one.
            text += entry.endsWith(QLatin1Char(' ')) ? entry : entry + QLatin1Char(' ');
        }
    }
    // More than half of the 120 walks must reach a complete flow, or the test could pass having
    // checked next to nothing.
    EXPECT_GT(complete, 60);
}
}  // namespace

namespace {
// Plain-word names are matched by a scan of the line's words; a name that is no plain word
// sends its rule through a pattern. Both must colour every line alike.
TEST(StateFlowHighlight, WordScanAndPatternAgree)
{
    // The pieces are joined without separators, so known names also turn up inside longer words:
    // "c1" followed by "ST1" makes "c1ST1", which is neither. The blanks, the tab, "é" and "x.y"
    // try the limits of what counts as a word.
    const QStringList soup = {"state", "ST1", "ST12", "st", "goto", "c1", "c1x", "f_2", "f", "condition1", " ", "  ",
                              "\t", "(", ")", "<=", ">", "==", "!=", "&&", "||", ";", ":", "12", "1a", "_", "é",
                              "set", "start_store", "x.y", "-"};
    KARV_HIGHLIGHT_CONTEXT plain;
    plain.names.conditions = QStringList{"condition1"};
    plain.names.flags = QStringList{"f_2", "set"};
    // "1a" begins with a digit, so it also tests the border between names and numbers, just as the
    // flag "set" tests the one between names and keywords.
    plain.names.counters = QStringList{"c1", "1a"};
    plain.names.states = QStringList{"ST1", "ST12", "st"};
    KARV_HIGHLIGHT_CONTEXT patterned = plain;
    for (QStringList* names : {&patterned.names.conditions, &patterned.names.flags, &patterned.names.counters,
                               &patterned.names.states}) {
        // The blank makes this no plain word, which sends the rule of its list through a pattern.
        // No pieces of the soup can form "never", so the name itself never matches and the colours
        // should stay the same.
        names->append(QStringLiteral("never here"));
    }
    const KARV_HIGHLIGHT_RULES scan(plain);
    const KARV_HIGHLIGHT_RULES pattern(patterned);
    uint32_t seed = 7;
    for (int line = 0; line < 2000; ++line) {
        QString text;
        // Lines have 0 to 11 pieces, so empty lines are covered too.
        const int length = line % 12;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += soup.at(static_cast<int>((seed >> 16) % static_cast<uint32_t>(soup.size())));
        }
        // Equal sizes are needed as well as the loop below, which only walks the characters of the
        // first result; a character coloured by the pattern alone would otherwise go unnoticed.
        // The flattened looks are compared and not the ranges, since the two ways may cut or order
        // their ranges differently.
        ASSERT_EQ(flatten(scan.ranges(text)).size(), flatten(pattern.ranges(text)).size()) << text.toStdString();
        const auto a = flatten(scan.ranges(text));
        const auto b = flatten(pattern.ranges(text));
        for (const auto& entry : a) {
            ASSERT_EQ(b.at(entry.first).colour, entry.second.colour) << text.toStdString() << " @" << entry.first;
            ASSERT_EQ(b.at(entry.first).underline, entry.second.underline) << text.toStdString();
        }
    }
}
}  // namespace
