// The instrument lines of a payment: typed, saved, dropped, deleted and duplicated.
#include "Reglement.h"

#include "Dataset.h"
#include "Session.h"
#include "StoreError.h"

#include <QDate>

// A line with pending changes is left as it is: refreshing would throw away what is being typed.
bool Reglement::openLines()
{
    return attempt([this] {
        if (pending(details))
            return;
        if (details.isOpen() && details.param(QStringLiteral("reglement")).toInt() == payment) {
            check(details, details.refresh());
            return;
        }
        details.close();
        details.setParam(QStringLiteral("reglement"), payment);
        check(details, details.open());
    });
}

bool Reglement::addLine()
{
    // The header is saved and the current line is left (saved, or dropped if untouched) before a
    // new one is appended.
    if (!saveHeader() || !leaveLine())
        return false;
    return attempt([this] {
        if (!details.isOpen() || details.param(QStringLiteral("reglement")).toInt() != payment) {
            details.close();
            details.setParam(QStringLiteral("reglement"), payment);
            check(details, details.open());
        }
        keepOnPayment(); // the new line takes the current payment's number
        check(details, details.append());
        // A new line counts as untouched, so leaveLine() drops it unless something is typed.
        changed = false;
    });
}

bool Reglement::editLine()
{
    if (pending(details))
        return true;
    // With no line to edit, one is added instead.
    if (!details.isOpen() || details.isEmpty())
        return addLine();
    return attempt([this] {
        check(details, details.edit());
        changed = false;
    });
}

// What a side keeps in step with the lines is written in the same transaction as the line.
bool Reglement::writeLine(bool remove)
{
    // The line and afterLineWrite()'s changes commit together or not at all.
    const bool ok = attempt([this, remove] {
        Session::Write write(session);
        check(details, remove ? details.remove() : details.post());
        afterLineWrite();
        write.commit();
    });
    // After a failed post that leaves the line pending, the typed values stay for correction.
    // Otherwise the data is read back.
    if (!ok && (remove || !pending(details)))
        resyncAfterFailure();
    return ok;
}

bool Reglement::saveLine()
{
    if (!pending(details))
        return true;
    if (!saveHeader())
        return false;
    // LG and the changed fields are read before posting, while the old values still exist. For an
    // insert, every non-null field counts; for an edit, only those that differ from their old
    // value.
    const int lg = details.value(QStringLiteral("LG")).toInt();
    QStringList given;
    for (const QString &field : details.fieldNames()) {
        const QVariant now = details.value(field);
        if (details.state() == Dataset::State::Insert ? !now.isNull() : now != details.oldValue(field))
            given << field;
    }
    if (!writeLine(false))
        return false;
    changed = false;
    const bool ok = attempt([this] {
        keepOnPayment();
        // Any saved line undoes all allocations of the payment and resets the opening balance.
        // lineSaved is emitted even if this fails, since the line itself was written.
        cancelAllocationRows(true);
    });
    emit lineSaved(lg, given);
    return ok;
}

bool Reglement::leaveLine()
{
    if (!pending(details))
        return true;
    // An untouched line is dropped rather than saved.
    if (changed)
        return saveLine();
    dropLine();
    return true;
}

bool Reglement::deleteLine()
{
    if (details.state() == Dataset::State::Insert) {
        dropLine(); // never saved: nothing to give back
        return true;
    }
    // Nothing is current to delete.
    if (!details.isOpen() || details.isEmpty())
        return true;
    if (!saveHeader())
        return false;
    if (!writeLine(true))
        return false;
    return attempt([this] {
        keepOnPayment();
        // Deleting a line also undoes the allocations, as saving does.
        cancelAllocationRows(true);
    });
}

void Reglement::dropLine()
{
    details.cancel();
    changed = false;
}

void Reglement::lineStarted()
{
    // Only a new line gets the defaults; an edited line keeps its values.
    if (details.state() != Dataset::State::Insert)
        return;
    quiet = true;
    details.setValue(declared.amountColumn, 0.0);
    details.setValue(QStringLiteral("REMISE"), 0.0);
    details.setValue(QStringLiteral("NATURE"), QStringLiteral("Espèce"));
    quiet = false;
}

QStringList Reglement::accountNumbers() const
{
    QStringList numbers;
    // The numbers come in the order the accounts are kept.
    for (const auto &[code, numero] : accounts)
        numbers << numero;
    return numbers;
}

bool Reglement::takeAccount(const QString &numero)
{
    if (!pending(details))
        return true;
    return attempt([this, numero] {
        // A blank number clears the account.
        if (numero.trimmed().isEmpty()) {
            details.setValue(QStringLiteral("COMPTE"), QVariant());
            return;
        }
        const auto it = std::find_if(accounts.begin(), accounts.end(),
                                     [&](const auto &account) { return sameText(account.second, numero); });
        // An unknown number fails the attempt with this message and leaves the line unchanged.
        if (it == accounts.end())
            throw StoreError(QStringLiteral("Aucun compte bancaire ne porte le numéro « %1 ».").arg(numero.trimmed()));
        // The label is replaced by the stored spelling of the number.
        details.setValue(QStringLiteral("LIBELLECOMPTE"), it->second);
        details.setValue(QStringLiteral("COMPTE"), it->first);
    });
}

bool Reglement::duplicateLine(int days)
{
    // The current line is saved or dropped first, so the copy is taken from a stored line.
    if (!leaveLine())
        return false;
    if (!details.isOpen() || details.isEmpty() || details.currentRow() < 0)
        return true;
    QVariantMap source;
    QStringList copied = declared.duplicated;
    copied << declared.amountColumn;
    // Values are read before addLine() moves the current row to the new line.
    for (const QString &field : copied + QStringList{QStringLiteral("LG"), QStringLiteral("ECHEANCE")})
        source[field] = details.value(field);
    if (!addLine())
        return false;
    const bool copiedOk = attempt([this, &source, &copied, days] {
        quiet = true;
        details.setValue(QStringLiteral("LG"), source[QStringLiteral("LG")].toInt() + 1);
        for (const QString &field : copied)
            details.setValue(field, source[field]);
        details.setValue(QStringLiteral("REMISE"), 0.0);
        details.setValue(QStringLiteral("LIBELLECOMPTE"), QVariant());
        quiet = false;
        // Marked as typed, so if the due date is missing the copy stays pending and leaveLine()
        // would save it.
        changed = true;
        const QDate due = source[QStringLiteral("ECHEANCE")].toDate();
        if (!due.isValid())
            throw StoreError(
                QStringLiteral("La ligne dupliquée n'a pas de date d'échéance : la copie n'est pas enregistrée."));
        // Example: a due date of 10 March shifted by 30 days gives 9 April.
        details.setValue(QStringLiteral("ECHEANCE"), due.addDays(days));
    });
    // Reset again here because a throw skips the reset inside the lambda.
    quiet = false;
    if (!copiedOk)
        return false;
    // The copy adds to what is left to allocate; the allocation made stays.
    if (!writeLine(false))
        return false;
    changed = false;
    return attempt([this] { keepOnPayment(); });
}
