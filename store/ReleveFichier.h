#pragma once

#include "ReleveLu.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The statement formats that say themselves what each figure is, unlike a CSV file: OFX
// (read with libofx), ISO 20022 CAMT.053 (and its daily kin, CAMT.052) and SWIFT MT940.
namespace ReleveFichier {

enum class Format { Csv, Ofx, Camt, Mt940 };

// Told from the file's first bytes, whatever its name.
Format format(const QByteArray &content);
// The statement of an OFX or CAMT file. Throws StoreError when it is none.
ReleveBancaire::Lecture lireOfx(const QString &path);
ReleveBancaire::Lecture lireCamt(const QByteArray &content);
ReleveBancaire::Lecture lireMt940(const QByteArray &content);
// Any of the three; nothing for a CSV file. Throws StoreError.
std::optional<ReleveBancaire::Lecture> lire(const QString &path, const QByteArray &content);

// The file dialog's choice of statements.
QString filtre();

} // namespace ReleveFichier
