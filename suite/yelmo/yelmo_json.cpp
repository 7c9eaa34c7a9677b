#include "yelmo_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int MAX_DEPTH = 1024;

struct JSON_ERROR {
    const char* what;
    int offset;
};

class JSON_READER {
public:
    explicit JSON_READER(const QByteArray& text) : m_p(text.constData()), m_begin(m_p), m_end(m_p + text.size()) {}

    QJsonValue document()
    {
        skip_blanks();
        if (m_p == m_end || (*m_p != '{' && *m_p != '[')) {
            fail("not an object or an array");
        }
        QJsonValue root = value(0);
        skip_blanks();
        if (m_p != m_end) {
            fail("text after the end of the document");
        }
        return root;
    }

private:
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

    QJsonValue value(int depth)
    {
        skip_blanks();
        if (m_p == m_end) {
            fail("missing value");
        }
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return QJsonValue(string());
        case 't':
            if (take_word("true")) {
                return QJsonValue(true);
            }
            break;
        case 'f':
            if (take_word("false")) {
                return QJsonValue(false);
            }
            break;
        case 'n':
            if (take_word("null")) {
                return QJsonValue(QJsonValue::Null);
            }
            break;
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) {
                return number();
            }
        }
        fail("not a value");
    }

    QJsonValue object(int depth)
    {
        if (depth > MAX_DEPTH) {
            fail("nested too deeply");
        }
        ++m_p;
        std::vector<std::pair<QString, QJsonValue>> members;
        skip_blanks();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return QJsonObject();
        }
        for (;;) {
            skip_blanks();
            if (m_p == m_end || *m_p != '"') {
                fail("missing member name");
            }
            QString key = string();
            expect(':', "missing ':' after a member name");
            QJsonValue item = value(depth);
            members.emplace_back(std::move(key), std::move(item));
            skip_blanks();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            expect('}', "unterminated object");
            break;
        }
        // Sorted first, so that each insert lands at the end; of equal keys the last stays.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QJsonObject out;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 == members.size() || members[i + 1].first != members[i].first) {
                out.insert(members[i].first, members[i].second);
            }
        }
        return out;
    }

    QJsonValue array(int depth)
    {
        if (depth > MAX_DEPTH) {
            fail("nested too deeply");
        }
        ++m_p;
        QJsonArray out;
        skip_blanks();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return out;
        }
        for (;;) {
            out.append(value(depth));
            skip_blanks();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            expect(']', "unterminated array");
            return out;
        }
    }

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
        m_p = p;
        return code;
    }

    QString string()
    {
        ++m_p;
        QString out;
        for (;;) {
            // A run of plain ASCII is taken at once.
            const char* run = m_p;
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20 &&
                   static_cast<unsigned char>(*m_p) < 0x80) {
                ++m_p;
            }
            out.append(QLatin1String(run, static_cast<int>(m_p - run)));
            if (m_p == m_end) {
                fail("unterminated string");
            }
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return out;
            }
            if (c < 0x20) {
                fail("control character in a string");
            }
            if (c >= 0x80) {
                const char32_t code = utf8();
                out.append(QString::fromUcs4(&code, 1));
                continue;
            }
            ++m_p;  // the backslash
            if (m_p == m_end) {
                fail("unterminated string");
            }
            const char e = *m_p++;
            switch (e) {
            case '"': out.append(QLatin1Char('"')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            case '/': out.append(QLatin1Char('/')); break;
            case 'b': out.append(QLatin1Char('\b')); break;
            case 'f': out.append(QLatin1Char('\f')); break;
            case 'n': out.append(QLatin1Char('\n')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'u': out.append(QChar(static_cast<ushort>(hex4()))); break;
            default: --m_p; fail("not an escape");
            }
        }
    }

    QJsonValue number()
    {
        const char* start = m_p;
        bool integer = true;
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
        if (m_p != m_end && *m_p == '0') {
            ++m_p;
        } else {
            digits();
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            digits();
            integer = false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            digits();
            integer = false;
        }
        const QByteArray text = QByteArray::fromRawData(start, static_cast<int>(m_p - start));
        bool ok = false;
        if (integer) {
            const qlonglong whole = text.toLongLong(&ok);
            if (ok) {
                return QJsonValue(whole);
            }
        }
        const double value = text.toDouble(&ok);
        if (!std::isfinite(value)) {
            m_p = start;
            fail("a number beyond the double range");
        }
        return QJsonValue(value);
    }

    const char* m_p;
    const char* const m_begin;
    const char* const m_end;
};

}  // namespace

QJsonValue gen_read_json(const QByteArray& text, std::string* reason)
{
    try {
        return JSON_READER(text).document();
    } catch (const JSON_ERROR& e) {
        if (reason) {
            *reason = std::string(e.what) + " at offset " + std::to_string(e.offset);
        }
        return QJsonValue(QJsonValue::Undefined);
    }
}
