/*
 * A combo box whose items carry a field value as data and a caption as text. setItems and fill
 * replace the items while keeping the chosen value, and setValue appends an item for a value not
 * present so that it still shows.
 */
#include "LookupCombo.h"

#include "Dataset.h"

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(8);
    setMinimumWidth(200);
    // Any index change, whether by the user or by setValue, is reported as the new value, except
    // while setItems blocks signals.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(value()); });
}

void LookupCombo::setItems(const QList<Item> &items)
{
    const QString kept = value();
    // Clearing and refilling pass through index -1; blocking keeps listeners from seeing that step
    // or the restored value.
    const QSignalBlocker quiet(this);
    clear();
    for (const Item &item : items)
        addItem(item.caption, item.value);
    setValue(kept);
}

void LookupCombo::fill(Dataset &rows, const QString &field, const QStringList &captionFields)
{
    QList<Item> items;
    // Read afresh on the same row, which other screens may follow, unless a record of it
    // is being written.
    if (rows.state() == Dataset::State::Browse || !rows.isOpen())
        rows.refresh();
    rows.fetchAll();
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList caption;
        for (const QString &f : captionFields)
            caption << rows.value(row, f).toString().trimmed();
        items.append({rows.value(row, field).toString().trimmed(), caption.join(QStringLiteral(" - "))});
    }
    setItems(items);
}

QStringList LookupCombo::values() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result << itemData(i).toString();
    return result;
}

QString LookupCombo::value() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void LookupCombo::setValue(const QString &value)
{
    const QString wanted = value.trimmed();
    // Items may share a value (an account once per cheque book): the one chosen stays.
    if (!wanted.isEmpty() && this->value() == wanted)
        return;
    // An empty value clears the selection (index -1) rather than matching an item whose data is
    // empty.
    int index = wanted.isEmpty() ? -1 : findData(wanted);
    if (index < 0 && !wanted.isEmpty()) {
        const QSignalBlocker quiet(this);
        addItem(wanted, wanted);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
