#include "TextEncoding.h"

#include <QStringDecoder>

namespace {

const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// Where Windows-1252 departs from Latin-1: the characters it places at 0x80 to 0x9F
// (the five codes it leaves unassigned are kept as their control characters).
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString TextEncoding::nom(Encodage encodage)
{
    return encodage == Encodage::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("windows-1252");
}

std::optional<TextEncoding::Encodage> TextEncoding::parNom(const QString &nom)
{
    for (const Encodage e : {Encodage::Utf8, Encodage::Windows1252})
        if (nom.trimmed().compare(TextEncoding::nom(e), Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

TextEncoding::Encodage TextEncoding::detect(const QByteArray &content)
{
    if (content.startsWith(utf8Mark))
        return Encodage::Utf8;
    // The decoder is lazy: only converting into a string runs it and sets its error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(content);
    return utf8.hasError() ? Encodage::Windows1252 : Encodage::Utf8;
}

QByteArray TextEncoding::withoutMark(const QByteArray &content)
{
    return content.startsWith(utf8Mark) ? content.mid(utf8Mark.size()) : content;
}

QString TextEncoding::decode(const QByteArray &bytes, Encodage encodage)
{
    if (encodage == Encodage::Utf8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}
