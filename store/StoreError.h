#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database or of the data layer, carrying the text shown to the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString message() const { return text; }

private:
    QString text;
};
