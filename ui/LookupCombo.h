#pragma once

#include <QComboBox>

class Dataset;

// A look-up box: the values a field may take, each shown with its caption ("BIAT - 08 006
// 0001234567890 12"), holding the value chosen. A value that is not among the items (an
// old record's) is still shown.
class LookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    struct Item {
        QString value;
        QString caption;
    };

    explicit LookupCombo(QWidget *parent = nullptr);

    // Replaces the items, keeping the value.
    void setItems(const QList<Item> &items);
    // The rows of a dataset, re-read to the end: `field` is the value, the caption joins
    // `captionFields` with " - ".
    void fill(Dataset &rows, const QString &field, const QStringList &captionFields);
    QStringList values() const;

    QString value() const;
    void setValue(const QString &value);

signals:
    void valueChanged(const QString &value);
};
