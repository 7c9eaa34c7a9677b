// Our JSON reader against Qt's parser, which shares no code with it, on documents where
// Qt's parser loses nothing; and on repeated keys, where it does, against the values written.
#include "yelmo_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <string>

namespace {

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
        EXPECT_EQ(reason, "") << text;
    }
}

TEST(GenReadJson, RefusesWhatIsNotJsonAndSaysWhere)
{
    struct CASE {
        QByteArray text;
        const char* reason;
    };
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

TEST(GenReadJson, LastValueOfARepeatedKeyCounts)
{
    // Qt's parser leaks the dropped array or object here, so the expected values are written out.
    std::string reason;
    const QJsonValue read =
        gen_read_json("{\"a\":[1,{\"x\":2}],\"b\":{\"c\":{}},\"a\":3,\"b\":{\"c\":[4],\"c\":{\"d\":5}},\"a\":\"last\"}", &reason);
    ASSERT_TRUE(read.isObject()) << reason;
    const QJsonObject expected{{"a", "last"}, {"b", QJsonObject{{"c", QJsonObject{{"d", 5}}}}}};
    EXPECT_EQ(read.toObject(), expected);
    EXPECT_EQ(read.toObject().size(), 2);
}

TEST(GenReadJson, ManyMembersReadInLinearTime)
{
    // 200,000 keys in falling order: inserting each at the front would take minutes.
    QByteArray text = "{";
    for (int i = 200000; i > 0; --i)
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + (i > 1 ? "," : "}");
    std::string reason;
    const QJsonObject read = gen_read_json(text, &reason).toObject();
    ASSERT_EQ(read.size(), 200000) << reason;
    EXPECT_EQ(read.value("k1").toInt(), 1);
    EXPECT_EQ(read.value("k200000").toInt(), 200000);
}

}  // namespace
