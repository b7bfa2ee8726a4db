#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Session;

// A shared, navigable set of rows over one query, with a current row that every
// screen on it sees, and the editing cycle insert/edit -> post or cancel. Rows are
// fetched as they are needed, so a large table opens at once and memory grows with
// the rows read. Each post and delete is committed before it returns.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    // AfterWrite runs once the row is written or deleted, inside the same transaction:
    // what it writes becomes durable with the row, by one commit.
    enum class Event { AfterInsert, BeforePost, AfterWrite, AfterPost, BeforeDelete, AfterDelete };
    using Rule = std::function<void(Dataset &)>;

    Dataset(QString name, Session &session, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Session &session() const { return db; }

    // The query. Parameters are named in the text (":client") and keep their values
    // across re-opens until set again.
    void setSql(const QString &sql);
    QString sql() const { return text; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    // Every parameter set, by its name in lower case.
    QVariantMap params() const;

    // The table written by post and delete, and its key: the old key values select the
    // row to update or delete, and every column, key included, is rewritten.
    void setTable(const QString &table, const QStringList &keyFields);
    QString table() const { return writeTable; }
    QStringList keyFields() const { return keys; }

    bool open();
    // Closes the rows, unless a screen holds the dataset (DatasetUse): a screen that
    // closes what it opened never takes the rows from another one still showing them.
    void close();
    // Closes the rows whoever holds them: the last hold let go, or the end of the run.
    void shut();
    bool isOpen() const { return currentState != State::Inactive; }
    // Re-reads the rows and returns to the row with the same key.
    bool refresh();
    // Re-reads the current row alone, by its key, when the list allows it (the rest of a
    // long list is not read again); otherwise the whole list, as refresh().
    bool refreshRow();
    // The rows shown are not current: they could not be read again, or not all of
    // them, because the connection was lost. They stay shown rather than vanish.
    bool isStale() const { return stale; }
    // Opened, or asked to open, and not closed since: a screen relies on it.
    bool inUse() const { return wanted; }
    // Before the connection is opened again: lets go of the cursor, keeps the rows.
    void suspend();
    // After the connection was opened again: reads the rows afresh, back on the row
    // shown, and keeps the record being inserted or edited with its typed values. A
    // new record found stored as typed was committed before the cut: it is not
    // inserted again.
    bool resume();
    State state() const { return currentState; }
    QString lastError() const { return error; }

    // Rows read so far; more may follow until canFetchMore() is false.
    int rowCount() const { return int(rows.size()); }
    // Rows held with their values: a list opened at its end or on a row far down holds
    // those around the row shown, the others are read as they are shown.
    int heldRowCount() const;
    bool canFetchMore() const { return cursor != nullptr; }
    void fetchMore(int count = 256);
    void fetchAll();
    bool isEmpty();

    int currentRow() const { return current; }
    // Moving away from a record being edited posts it first; false if that fails.
    bool setCurrentRow(int row);
    bool first();
    bool next();
    bool prior();
    // The last row, reached without reading those before it when the list allows it.
    bool last();
    bool atEnd() const { return endReached; }

    // The row whose fields equal the values, ignoring letter case and trailing blanks.
    int find(const QStringList &fields, const QVariantList &values);
    bool locate(const QStringList &fields, const QVariantList &values);

    QStringList fieldNames() const { return fields; }
    bool hasField(const QString &field) const;
    QVariant value(const QString &field) const { return value(current, field); }
    QVariant value(int row, const QString &field) const;
    // What a field of the record being edited held when editing began; none for a new record.
    QVariant oldValue(const QString &field) const;
    // Sets a field of the record being inserted or edited.
    void setValue(const QString &field, const QVariant &value);

    bool append();
    bool insert() { return append(); }
    bool edit();
    bool post();
    void cancel();
    bool remove();

    // The written table's columns the query reads, when it reads nothing else: a write
    // may return them, and the current row then takes them (takeStored) unread.
    QStringList storedColumns() const;
    // The current row as a write returned its storedColumns(), in that order; false
    // when the row is not held, to be read again instead.
    bool takeStored(const QVariantList &values);

    void addRule(Event event, Rule rule);
    // A value computed from the row, never stored.
    void addCalculated(const QString &field, std::function<QVariant(const Dataset &, int row)> formula);
    // A value looked up in another dataset by a key of this row.
    void addLookup(const QString &field, const QString &keyField, Dataset &source, const QString &sourceKey,
                   const QString &sourceResult);
    // Fields that must hold a value before a post.
    void setRequired(const QStringList &required) { requiredFields = required; }
    // The field a rule numbers on insert: when another workstation took that number
    // meanwhile, the post takes the next free one; `shownAs` ("la facture") names a
    // number the clerk sees, and the clerk is told of the change.
    void setNumbering(const QString &field, const QString &shownAs = {});

signals:
    void stateChanged(Dataset::State state);
    void currentRowChanged(int row);
    // Each change of the rows is announced before it is made, as item models need.
    void aboutToReset();
    void reset();
    void rowsAboutToBeAdded(int first, int last);
    void rowsAdded(int first, int last);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void staleChanged(bool stale);

private:
    friend class DatasetUse;
    using Row = QVector<QVariant>;

    void setState(State state);
    void setError(const QString &message);
    void refuseUnopened();
    void setStale(bool value);
    // The row read back that holds the typed record under its key, or -1.
    int storedRowOf(const Row &typed);
    void restoreRecord(State state, const Row &typed, const Row &before);
    void runRules(Event event);
    bool reopen(bool keepRow);
    void closeCursor();
    Row readRow(const QSqlQuery &query) const;
    void readFromCursor(std::vector<Row> &into, int count);
    void addRows(std::vector<Row> &&added);

    // Positioning by keyed queries (DatasetSeek.cpp): a row found far down the list is
    // read with those after it, and the rows between are read when first asked for.
    static constexpr int notSeekable = -2;
    static constexpr int firstBlock = 64;
    int seek(const QStringList &fields, const QVariantList &values);
    bool skipToEnd();
    bool isRead(int row) const { return !rows[size_t(row)].isEmpty(); }
    void readAround(int row) const;
    QSqlQuery run(const QString &sql, const QVariantMap &added = {}) const;
    void checkRequired() const;
    void writeRow();
    // Writes that hold only while the row is still what was read (DatasetConcurrency.cpp).
    void insertRow(const QStringList &columns);
    void updateRow(const QStringList &columns);
    void deleteRow(int row);
    QStringList comparedFields(const QStringList &columns) const;
    QString unchangedSince(const QStringList &compared, const Row &read, QVariantList &values) const;
    // Asks the clerk about a row that no longer holds what was read (`typed` is the record
    // being saved, none for a delete); returns what is stored now when the clerk chose to
    // overwrite, throws otherwise.
    QVariantList overwriting(bool deleting, const QStringList &compared, const Row &read, const Row *typed) const;
    // The row as stored under its key, the written table's columns read again; the
    // rest as given.
    Row readBack(Row row) const;
    const Row &rowAt(int row) const;
    QVariantList keyValues(const Row &row) const;
    QStringList writableFields() const;

    QString text;
    std::map<QString, QVariant> paramValues;
    QString writeTable;
    QStringList keys;
    QStringList requiredFields;
    mutable QStringList tableColumns; // the write table's own columns, read once

    Session &db;
    State currentState = State::Inactive;
    QString error;

    std::unique_ptr<QSqlQuery> cursor;
    QStringList fields;     // columns of the query, then calculated and looked-up ones
    int queryFieldCount = 0;
    mutable std::vector<Row> rows; // an empty row is one not read yet
    bool sparse = false;           // some rows are not read yet
    int current = -1;
    bool endReached = false;
    bool resetting = false; // rows read while re-opening are announced by the reset
    bool stale = false;
    bool wanted = false;
    int holds = 0; // screens holding the dataset open

    Row buffer;   // the record being inserted or edited
    Row original; // its values before editing: the old key values
    int editRow = -1;

    QString numberedField;
    QString numberedAs;
    QVariant assignedNumber; // what the rule gave the record being inserted
    QString renumbered;      // what the clerk is told once the post is committed

    std::map<Event, std::vector<Rule>> rules;
    std::map<QString, std::function<QVariant(const Dataset &, int)>> derived;
};
