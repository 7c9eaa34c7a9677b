// The JSON reading of our files: what it takes is what Qt's parser reads; what it refuses says
// why and where, repeated member names among it (Qt's parser would leak on some).
#include "yelmo_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the reference answer for the comparisons. Undefined marks a refusal, and it cannot be
// mistaken for a document, which is an object or an array.
QJsonValue qt_read(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

TEST(GenReadJson, AgreesWithQtOnAcceptedDocuments)
{
    // The long numbers sit at the edges of exact storage: 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and 18446744073709551616 is 2^64, past every 64-bit integer. Our reader
    // must settle on the same value as Qt there.
    const char* const documents[] = {
        "{}", "[]", " \t\r\n[ ] ", "{\"a\":1}", "[true,false,null]",
        "{\"format\":\"trundle-keypoints\",\"version\":1,\"machines\":[{\"fsm\":\"a/b\",\"registers\":[\"r0\",\"r1\"],"
        "\"states\":[{\"name\":\"s\",\"code\":\"01\"}]}]}",
        "[0,-0,12,-7,1.5,-2.25e3,6.02E+23,1e-7,9007199254740993,-9223372036854775808,18446744073709551616]",
        "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u0041\\u00e9\\u20AC\",\"\\ud83d\\ude00\",\"h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"]",
        "{\"b\":{\"c\":[1,[2,[3]]]},\"a\":[],\"\":\"empty key\"}",
        "{\"z\":1,\"y\":2,\"x\":3,\"w\":4,\"v\":5,\"zz\":6,\"a\":7}",
    };
    for (const char* text : documents) {
        std::string reason;
        const QJsonValue ours = gen_read_json(text, &reason);
        ASSERT_FALSE(ours.isUndefined()) << text << ": " << reason;
        EXPECT_EQ(ours, qt_read(text)) << text;
        // An accepted document must leave the reason empty, so callers may print it only on
        // refusal.
        EXPECT_EQ(reason, "") << text;
    }
}

TEST(GenReadJson, RefusesWhatIsNotJsonAndSaysWhere)
{
    struct CASE {
        QByteArray text;
        const char* reason;
    };
    // Offsets count bytes from 0. Most point at the byte where reading could not go on: in "[01]"
    // the 0 is a complete number, so the 1 at offset 2 is neither a comma nor a closing bracket. A
    // number beyond the double range, a bad escape letter and bad UTF-8 are reported where the
    // item starts. The text with a NUL inside passes its length, 7, since a plain C string would
    // end at that byte. With 1025 brackets, offset 1024 is the first one too many.
    const CASE cases[] = {
        {"", "not an object or an array at offset 0"},
        {"  \"text\"", "not an object or an array at offset 2"},
        {"{", "missing member name at offset 1"},
        {"{\"a\":[1,2", "unterminated array at offset 9"},
        {"{\"a\" 1}", "missing ':' after a member name at offset 5"},
        {"{\"a\":1,}", "missing member name at offset 7"},
        {"[1 2]", "unterminated array at offset 3"},
        {"[1,]", "not a value at offset 3"},
        {"[tru]", "not a value at offset 1"},
        {"[01]", "unterminated array at offset 2"},
        {"[1.]", "not a number at offset 3"},
        {"[-]", "not a number at offset 2"},
        {"[1e999]", "a number beyond the double range at offset 1"},
        {"[\"abc", "unterminated string at offset 5"},
        {"[\"a\tb\"]", "control character in a string at offset 3"},
        {"[\"\\x\"]", "not an escape at offset 3"},
        {"[\"\\u12G4\"]", "not a \\u escape at offset 6"},
        {"[\"\xc0\xaf\"]", "not UTF-8 at offset 2"},          // overlong '/'
        {"[\"\xed\xa0\x80\"]", "not UTF-8 at offset 2"},      // a surrogate in UTF-8
        {"[\"\xf4\x90\x80\x80\"]", "not UTF-8 at offset 2"},  // past U+10FFFF
        {"[\"\xe2\x82\"]", "not UTF-8 at offset 2"},          // cut short
        {QByteArray("[\"a\0b\"]", 7), "control character in a string at offset 3"},
        {"{} []", "text after the end of the document at offset 3"},
        {QByteArray(1025, '[') + QByteArray(1025, ']'), "nested too deeply at offset 1024"},
    };
    for (const CASE& c : cases) {
        std::string reason;
        EXPECT_TRUE(gen_read_json(c.text, &reason).isUndefined()) << c.text.constData();
        EXPECT_EQ(reason, c.reason) << c.text.constData();
    }
    // The deepest nesting taken.
    std::string reason;
    EXPECT_TRUE(gen_read_json(QByteArray(1024, '[') + QByteArray(1024, ']'), &reason).isArray()) << reason;
}

TEST(GenReadJson, RefusesAMemberNameRepeatedInOneObject)
{
    struct CASE {
        const char* text;
        const char* reason;  // empty: taken
    };
    // The offset is that of the opening quote of the second occurrence. In the first case the
    // brace, "a", the colon, [1] and the comma fill bytes 0 to 8, so the repeat starts at 9. Names
    // are compared after decoding, while offsets count the bytes as written: the escaped pair
    // takes 12 bytes, which puts the repeat at 18. A repeat in an inner object refuses the whole
    // document.
    const CASE cases[] = {
        {"{\"a\":[1],\"a\":2}", "a repeated member name at offset 9"},
        {"{\"a\":1,\"b\":{\"c\":{},\"c\":[]}}", "a repeated member name at offset 19"},
        {"[{\"a\":1},{\"a\":1}]", ""},              // one per object
        {"{\"a\":{\"a\":{\"a\":1}}}", ""},
        {"{\"a\":1,\"\\u0061\":2}", "a repeated member name at offset 7"},  // the same name escaped
        {"{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}", "a repeated member name at offset 18"},
        {"{\"\\u00e9\":1,\"\xc3\xa9\":2}", "a repeated member name at offset 12"},
        {"{\"ab\":1,\"a\":2,\"b\":3,\"\":4}", ""},
    };
    for (const CASE& c : cases) {
        std::string reason;
        const QJsonValue read = gen_read_json(c.text, &reason);
        EXPECT_EQ(reason, c.reason) << c.text;
        // An empty expected reason means the text is taken, so the value must be undefined exactly
        // when a reason is expected.
        EXPECT_EQ(read.isUndefined(), *c.reason != '\0') << c.text;
        if (!*c.reason) {
            EXPECT_EQ(read, qt_read(c.text)) << c.text;
        }
    }
}

TEST(GenReadJson, ManyMembersReadInLinearTime)
{
    // 200,000 names in falling order, each compared with its neighbours only.
    QByteArray text = "{";
    // Comparing each name with all the others would take about 20 billion comparisons here. The
    // names fall as numbers but not as text: k100000 is followed by k99999, which sorts after it.
    // The last round, i = 1, writes the closing brace instead of a comma.
    for (int i = 200000; i > 0; --i)
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + (i > 1 ? "," : "}");
    std::string reason;
    // A refused text turns into an empty object, so the size check below fails and prints the
    // reason.
    const QJsonObject read = gen_read_json(text, &reason).toObject();
    ASSERT_EQ(read.size(), 200000) << reason;
    // Looks up the last and the first name written, to show that values stayed with their names.
    EXPECT_EQ(read.value("k1").toInt(), 1);
    EXPECT_EQ(read.value("k200000").toInt(), 200000);
}

}  // namespace
