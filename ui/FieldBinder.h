#pragma once

#include <QObject>
#include <QString>
#include <vector>

class Dataset;
class QWidget;

// Ties edit widgets to fields of a dataset's current record: the widgets show the
// record, and what the user changes goes into it (putting it into edit mode). Any
// widget with a user property works: a line edit's text, a date edit's date, a spin
// box's value, a combo box's text, a check box's state.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(Dataset &dataset, QObject *parent = nullptr);

    void bind(QWidget *widget, const QString &field);
    // Shows the current record's values again.
    void load();

    Dataset &dataset() const { return source; }

private:
    struct Binding {
        QWidget *widget;
        QString field;
    };
    void takeFromWidget(const Binding &binding);

    Dataset &source;
    std::vector<Binding> bindings;
    bool loading = false;
    QWidget *typing = nullptr;
};
