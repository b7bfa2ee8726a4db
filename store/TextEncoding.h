#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The encodings of text files that other programs write: UTF-8, or the Windows code page
// that spreadsheets and banks of Western Europe and North Africa still use.
namespace TextEncoding {

enum class Encodage { Utf8, Windows1252 };

// "utf-8", "windows-1252": the names used in options and settings.
QString nom(Encodage encodage);
std::optional<Encodage> parNom(const QString &nom);

// A byte-order mark says UTF-8; otherwise text that decodes as UTF-8 without error is
// UTF-8, and anything else is Windows-1252 (Latin-1 plus €, Œ, ’ and their kin).
Encodage detect(const QByteArray &content);
// The bytes without their UTF-8 byte-order mark.
QByteArray withoutMark(const QByteArray &content);
QString decode(const QByteArray &bytes, Encodage encodage);

} // namespace TextEncoding
