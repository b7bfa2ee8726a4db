/*
 * Builds an RTF document in memory. addRow and addPageBreak append to the body, and fonts are
 * numbered in the order cells first use them. document wraps the body in the font table, the paper
 * size and the margins, and save writes the whole text in one go.
 */
#include "RtfWriter.h"

#include <QSaveFile>

namespace {

int twips(double mm)
{
    // There are 1440 twips to the inch, so 10 mm gives 567.
    return qRound(mm * 1440 / 25.4);
}

} // namespace

RtfWriter::RtfWriter(QSizeF paperMm, double leftMm, double topMm, double rightMm, double bottomMm)
    : paper(paperMm), margins{leftMm, topMm, rightMm, bottomMm}
{
}

int RtfWriter::fontIndex(const QString &family)
{
    qsizetype index = fonts.indexOf(family);
    if (index < 0) {
        fonts.append(family);
        index = fonts.size() - 1;
    }
    return int(index);
}

void RtfWriter::addRow(const std::vector<Cell> &cells, double heightMm)
{
    if (cells.empty())
        return;
    // A positive row height is a least height; each cell is closed at its right edge in twips.
    body += "\\trowd\\trgaph0\\trleft0\\trrh" + QByteArray::number(twips(heightMm));
    for (const Cell &cell : cells)
        body += "\\cellx" + QByteArray::number(twips(cell.right));
    body += '\n';
    for (const Cell &cell : cells) {
        body += "\\pard\\intbl\\sb0\\sa0";
        // Right alignment wins over centred when both are set.
        body += cell.align & Qt::AlignRight ? "\\qr" : cell.align & Qt::AlignHCenter ? "\\qc" : "\\ql";
        body += "{\\f" + QByteArray::number(fontIndex(cell.family.isEmpty() ? QStringLiteral("Arial") : cell.family));
        // RTF font sizes are in half points: 9.5 pt gives 19.
        body += "\\fs" + QByteArray::number(qRound(cell.pointSize * 2));
        if (cell.bold)
            body += "\\b";
        body += ' ' + escape(cell.text) + "}\\cell\n";
    }
    body += "\\row\n";
}

void RtfWriter::addPageBreak()
{
    body += "\\pard\\page\n";
}

QByteArray RtfWriter::document() const
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // Arial becomes font 0 when no row was added, so the default font named in the header exists.
    const QStringList families = fonts.isEmpty() ? QStringList{QStringLiteral("Arial")} : fonts;
    for (qsizetype i = 0; i < families.size(); ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fswiss " + escape(families[i]) + ";}";
    rtf += "}\n";
    rtf += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" + QByteArray::number(twips(paper.height()));
    rtf += "\\margl" + QByteArray::number(twips(margins[0])) + "\\margt" + QByteArray::number(twips(margins[1]));
    rtf += "\\margr" + QByteArray::number(twips(margins[2])) + "\\margb" + QByteArray::number(twips(margins[3]));
    if (paper.width() > paper.height())
        rtf += "\\landscape";
    rtf += '\n' + body + "\\pard\\par\n}\n";
    return rtf;
}

bool RtfWriter::save(const QString &path) const
{
    // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any
    // earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document());
    return file.commit();
}

QByteArray RtfWriter::escape(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x20) {
            // RTF wants a signed 16-bit number, then a replacement for old readers.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}
