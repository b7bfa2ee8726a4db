#pragma once

#include "CheckedEdit.h"

#include <QDate>
#include <QVariant>

// A date field that may be empty: typed as dd/mm/yyyy (or ddmmyyyy, dd/mm/yy),
// checked when the field is left, or picked from a calendar.
class DateEdit : public CheckedEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QVariant date() const { return value; } // a QDate, or nothing
    void setDate(const QVariant &date);
    void setCalendarTitle(const QString &title) { calendarTitle = title; }
    // A field that must hold a date refuses to be left empty.
    void setRequired(bool required) { dateRequired = required; }
    void showCalendar();

    // Reads what a clerk types; an invalid QDate when it is not a date.
    static QDate parse(const QString &text);

signals:
    void dateChanged(const QVariant &date);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool takeText() override;
    QString rejection() const override;

private:
    QAction *calendarAction;

    QVariant value;
    bool dateRequired = false;
    QString calendarTitle = QStringLiteral("Sélection de la date");
};
