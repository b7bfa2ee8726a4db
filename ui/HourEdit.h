#pragma once

#include <QLineEdit>
#include <QVariant>

// An hour typed and shown as hh:mm and kept as the number hh.mm (14:30 is 14.30), the
// way hours were always typed into a plain number column.
class HourEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant hour READ hour WRITE setHour NOTIFY hourChanged USER true)
public:
    explicit HourEdit(QWidget *parent = nullptr);

    QVariant hour() const { return value; } // a double, or nothing
    void setHour(const QVariant &hour);

    // "14:30" from 14.30; empty for no value.
    static QString format(const QVariant &hour);
    // 14.30 from "14:30", "14h30", "14.30" or "14"; nothing when it is not an hour of the day.
    static QVariant parse(const QString &text);

signals:
    void hourChanged(const QVariant &hour);

private:
    QVariant value;
};
