#include "rilt_file_name_codec.h"

#include <QTextCodec>

namespace {
// A byte that is no part of a UTF-8 character is held as U+DC80..U+DCFF (a lone low
// surrogate, which no UTF-8 text decodes to) and written back as that byte.
constexpr ushort k_kept_byte = 0xDC00;

// The length of the UTF-8 character starting at bytes[0] when its bytes are all valid, or 0.
int character_length(const unsigned char* bytes, int available, uint* code)
{
    const unsigned char lead = bytes[0];
    int length = 0;
    uint value = 0;
    uint least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (available < length) {
        return -1;  // may be completed by the next bytes
    }
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *code = value;
    return length;
}

class FILE_NAME_CODEC : public QTextCodec {
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 (bytes kept)"); }
    int mibEnum() const override { return -4106; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        // A character cut at the end of one call is finished by the next one.
        QByteArray bytes;
        if (state != nullptr && state->remainingChars > 0) {
            for (int i = 0; i < state->remainingChars; ++i) {
                bytes.append(static_cast<char>(state->state_data[i]));
            }
            state->remainingChars = 0;
        }
        bytes.append(in, length);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const int size = bytes.size();
        QString out;
        out.reserve(size);
        // Runs of valid UTF-8 are decoded at once.
        int run = 0;
        auto flush = [&](int end) {
            out.append(QString::fromUtf8(bytes.constData() + run, end - run));
        };
        for (int at = 0; at < size;) {
            if (data[at] < 0x80) {
                ++at;
                continue;
            }
            uint code = 0;
            const int taken = character_length(data + at, size - at, &code);
            if (taken > 0) {
                at += taken;
                continue;
            }
            flush(at);
            if (taken < 0 && state != nullptr) {
                state->remainingChars = size - at;
                for (int i = 0; at < size; ++i) {
                    state->state_data[i] = data[at++];
                }
                return out;
            }
            out.append(QChar(static_cast<ushort>(k_kept_byte + data[at++])));
            run = at;
        }
        flush(size);
        return out;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        QByteArray out;
        out.reserve(length);
        int run = 0;
        auto flush = [&](int end) {
            out.append(QStringView(in + run, end - run).toUtf8());
        };
        for (int at = 0; at < length; ++at) {
            const ushort unit = in[at].unicode();
            if (!QChar::isSurrogate(unit)) {
                continue;
            }
            if (QChar::isHighSurrogate(unit) && at + 1 < length && in[at + 1].isLowSurrogate()) {
                ++at;
                continue;
            }
            flush(at);
            const bool kept = unit >= k_kept_byte + 0x80 && unit <= k_kept_byte + 0xFF;
            out.append(kept ? static_cast<char>(unit - k_kept_byte) : '?');
            run = at + 1;
        }
        flush(length);
        return out;
    }
};
}  // namespace

void rilt_keep_file_name_bytes()
{
    static FILE_NAME_CODEC* codec = nullptr;
    if (codec != nullptr) {
        return;
    }
    const QTextCodec* locale = QTextCodec::codecForLocale();
    if (locale != nullptr && locale->mibEnum() == 106) {
        // Qt owns the codecs it is given and frees them as it ends.
        codec = new FILE_NAME_CODEC;
        QTextCodec::setCodecForLocale(codec);
    }
}
