#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

// A screen's hold on a shared dataset. While a screen holds it, no other screen's close()
// takes the rows away; the last hold let go closes them. Screens sharing a dataset take
// turns driving it: the one in front sets its query, its parameters and its row. A hold
// kept as a child of its screen remembers those when the screen leaves the front, and puts
// them back when the screen returns, reading the rows again if anything was written
// meanwhile.
class DatasetUse : public QObject {
    Q_OBJECT
public:
    DatasetUse(Dataset &dataset, QObject *screen);
    ~DatasetUse() override;

    Dataset &dataset() const { return rows; }

    // The screen leaves the front.
    void remember();
    // The screen is in front again. A record being typed is left as it is. False, with
    // the dataset's error, when the rows could not be read again.
    bool catchUp();

    // Every hold of a screen, its panes and dialogs included; the errors met coming back.
    static void rememberAll(QObject *screen);
    static QStringList catchUpAll(QObject *screen);

private:
    void backToRow();

    // What the screen showed when it left the front.
    struct Shown {
        QString sql;
        QVariantMap params;
        quint64 writes = 0; // of the session, then
        QVariantList key;   // of the current row; empty for a dataset without a key
        int row = -1;
    };

    Dataset &rows;
    std::optional<Shown> shown;
};
