/*
 * Reads JSON in two passes: a recursive-descent check that walks the bytes and builds no values,
 * then Qt's parser on text that passed. The check moves one cursor through the text; each reading
 * method starts at the cursor and leaves it just past what it took. A failure throws from any
 * depth with the cursor's offset, and gen_read_json turns that into an undefined value and a
 * reason, so no exception of this kind reaches its caller.
 */
#include "yelmo_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The document's own object or array is level 1, so 1024 nested brackets pass and the next is
// refused. The bound also limits the recursion from value() through items() and back, and with it
// the stack used.
constexpr int MAX_DEPTH = 1024;

struct JSON_ERROR {
    // Points to a string literal in every throw here, so it stays valid after the stack unwinds.
    const char* what;
    int offset;
};

// Checks the text strictly, repeated keys included, without building anything.
class JSON_CHECK {
public:
    // Keeps pointers into the text, not a copy, so the text must outlive the checker. m_begin can
    // start from m_p because m_p is declared first.
    explicit JSON_CHECK(const QByteArray& text) : m_p(text.constData()), m_begin(m_p), m_end(m_p + text.size()) {}

    void document()
    {
        skip_blanks();
        if (m_p == m_end || (*m_p != '{' && *m_p != '[')) {
            fail("not an object or an array");
        }
        value(0);
        skip_blanks();
        if (m_p != m_end) {
            fail("text after the end of the document");
        }
    }

private:
    // Blames the byte under the cursor; a caller that wants another place reported moves m_p
    // first.
    [[noreturn]] void fail(const char* what) const { throw JSON_ERROR{what, static_cast<int>(m_p - m_begin)}; }

    void skip_blanks()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            ++m_p;
        }
    }

    // Takes the character c after blanks, or fails with `what`.
    void expect(char c, const char* what)
    {
        skip_blanks();
        if (m_p == m_end || *m_p != c) {
            fail(what);
        }
        ++m_p;
    }

    // Moves the cursor only on a full match, so value() can try its three words from the same
    // place. What follows is not looked at: in [nullx] the word passes and the array then fails at
    // the x.
    bool take_word(const char* word)
    {
        const char* p = m_p;
        for (; *word; ++word, ++p) {
            if (p == m_end || *p != *word) {
                return false;
            }
        }
        m_p = p;
        return true;
    }

    // The first character decides the kind of value. The depth is that of the enclosing container,
    // so only a nested object or array adds one.
    void value(int depth)
    {
        skip_blanks();
        if (m_p == m_end) {
            fail("missing value");
        }
        const char c = *m_p;
        if (c == '{') {
            object(depth + 1);
        } else if (c == '[') {
            array(depth + 1);
        } else if (c == '"') {
            string(nullptr);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number();
        } else if (!take_word("true") && !take_word("false") && !take_word("null")) {
            fail("not a value");
        }
    }

    // The items of an object or an array, up to `close`, each read by `item`.
    template <class ITEM>
    void items(int depth, char close, const char* unterminated, const ITEM& item)
    {
        if (depth > MAX_DEPTH) {
            fail("nested too deeply");
        }
        // Passes the opening bracket, which value() has looked at but not taken.
        ++m_p;
        skip_blanks();
        if (m_p != m_end && *m_p == close) {
            ++m_p;
            return;
        }
        for (;;) {
            // A comma leads straight back here, so a trailing one is refused: in [1,] value()
            // meets the bracket and fails.
            item();
            skip_blanks();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            expect(close, unterminated);
            return;
        }
    }

    void object(int depth)
    {
        // Each key as UTF-16 code units in UTF-8 form, with where it starts.
        std::vector<std::pair<std::string, int>> keys;
        items(depth, '}', "unterminated object", [&] {
            skip_blanks();
            if (m_p == m_end || *m_p != '"') {
                fail("missing member name");
            }
            keys.emplace_back(std::string(), static_cast<int>(m_p - m_begin));
            // The pointer into the last element holds because string() adds no keys; a nested
            // object fills a vector of its own.
            string(&keys.back().first);
            expect(':', "missing ':' after a member name");
            value(depth);
        });
        // Pairs sort by name and then by offset, which makes equal names neighbours with the later
        // one second: {"a":1,"a":2} is refused at offset 7. Comparing neighbours is then enough.
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (keys[i].first == keys[i - 1].first) {
                m_p = m_begin + keys[i].second;
                fail("a repeated member name");
            }
        }
    }

    void array(int depth)
    {
        items(depth, ']', "unterminated array", [&] { value(depth); });
    }

    // Reads exactly four digits, high one first: 00e9 gives 0, 0, 14, then 14 * 16 + 9 = 233.
    int hex4()
    {
        int code = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            if (m_p == m_end) {
                fail("unterminated string");
            }
            const char c = *m_p;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                fail("not a \\u escape");
            }
            code = code * 16 + digit;
        }
        return code;
    }

    // One UTF-8 sequence; overlong forms, surrogates and code points past U+10FFFF are refused.
    char32_t utf8()
    {
        const auto lead = static_cast<unsigned char>(*m_p);
        int more = 0;
        char32_t code = 0, least = 0;
        // Bytes 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and
        // F5 upwards lies past the last code point. Other overlong forms are caught by `least`: E0
        // 80 80 decodes to 0, below 0x800.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, code = lead & 0x07, least = 0x10000;
        } else {
            fail("not UTF-8");
        }
        const char* p = m_p + 1;
        for (int i = 0; i < more; ++i, ++p) {
            if (p == m_end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                fail("not UTF-8");
            }
            code = (code << 6) | (static_cast<unsigned char>(*p) & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            fail("not UTF-8");
        }
        // The cursor moves only on success, so a failure above points to the lead byte. C3 A9
        // arrives here as (3 << 6) | 0x29 = 0xE9.
        m_p = p;
        return code;
    }

    // Appends a UTF-16 code unit in UTF-8 form, so that equal keys give equal bytes.
    static void put_unit(std::string* out, char32_t code)
    {
        // A surrogate takes three bytes like other large units, D83D becoming ED A0 BD. Strict
        // UTF-8 forbids that, so the result serves for comparing keys, not as text to pass on.
        if (code < 0x80) {
            out->push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Skips a string; with `out`, its text as UTF-16 code units.
    void string(std::string* out)
    {
        ++m_p;
        for (;;) {
            // Plain ASCII is gathered as one run and appended at once; the loop stops at whatever
            // needs a closer look.
            const char* run = m_p;
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20 &&
                   static_cast<unsigned char>(*m_p) < 0x80) {
                ++m_p;
            }
            if (out) {
                out->append(run, static_cast<std::size_t>(m_p - run));
            }
            if (m_p == m_end) {
                fail("unterminated string");
            }
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return;
            }
            if (c < 0x20) {
                fail("control character in a string");
            }
            if (c >= 0x80) {
                const char32_t code = utf8();
                if (out) {
                    if (code >= 0x10000) {
                        put_unit(out, 0xD800 + ((code - 0x10000) >> 10));
                        put_unit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
                    } else {
                        put_unit(out, code);
                    }
                }
                continue;
            }
            ++m_p;  // the backslash
            if (m_p == m_end) {
                fail("unterminated string");
            }
            const char e = *m_p++;
            char32_t unit = 0;
            switch (e) {
            case '"': unit = '"'; break;
            case '\\': unit = '\\'; break;
            case '/': unit = '/'; break;
            case 'b': unit = '\b'; break;
            case 'f': unit = '\f'; break;
            case 'n': unit = '\n'; break;
            case 'r': unit = '\r'; break;
            case 't': unit = '\t'; break;
            case 'u': unit = static_cast<char32_t>(hex4()); break;
            // The cursor is already past the character, so it steps back to report the one after
            // the backslash.
            default: --m_p; fail("not an escape");
            }
            if (out) {
                put_unit(out, unit);
            }
        }
    }

    void number()
    {
        const char* start = m_p;
        auto digits = [&] {
            const char* from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') {
                ++m_p;
            }
            if (m_p == from) {
                fail("not a number");
            }
        };
        if (*m_p == '-') {
            ++m_p;
        }
        // A leading zero stands alone: in [01] the number ends after the 0 and the array fails at
        // the 1.
        if (m_p != m_end && *m_p == '0') {
            ++m_p;
        } else {
            digits();
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            digits();
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            digits();
        }
        // 1e999 is well formed but converts to infinity. The bytes are wrapped without a copy, and
        // on failure the cursor returns to the number's first character for the offset.
        if (!std::isfinite(QByteArray::fromRawData(start, static_cast<int>(m_p - start)).toDouble())) {
            m_p = start;
            fail("a number beyond the double range");
        }
    }

    const char* m_p;
    const char* const m_begin;
    const char* const m_end;
};

}  // namespace

QJsonValue gen_read_json(const QByteArray& text, std::string* reason)
{
    try {
        JSON_CHECK(text).document();
    } catch (const JSON_ERROR& e) {
        if (reason) {
            *reason = std::string(e.what) + " at offset " + std::to_string(e.offset);
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    // Checked text without repeated keys: Qt's parser frees all it builds on it.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Qt's parser has the last word: a refusal of checked text is reported in the same form.
    if (error.error != QJsonParseError::NoError) {
        if (reason) {
            *reason = error.errorString().toStdString() + " at offset " + std::to_string(error.offset);
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    // The check lets no other top through, so a document that is not an object is an array.
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}
